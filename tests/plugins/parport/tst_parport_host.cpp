// SPDX-License-Identifier: GPL-3.0-or-later
// The built BRX_Parport library through the real plugin host, with settings
// naming a port that does not exist: it loads, opens nothing, stays silent
// through ticks, says why in its Configure dialog, and frees cleanly.
#include "plugin_host.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace rivelta;

namespace {

// Loads the built plugin library through PluginHost and drives it from load to freeAll in one
// test. The settings file and XDG_CONFIG_HOME must be in place before the load, so that the plugin
// finds this port and not the user's own. The same missing device path ties the later steps
// together: ticks must not create it, and the dialog must name it.
QString pluginPath()
{
#if defined(_WIN32)
    return QStringLiteral(RIVELTA_PLUGIN_OUT_DIR "/BRX_Parport.dll");
#elif defined(__APPLE__)
    return QStringLiteral(RIVELTA_PLUGIN_OUT_DIR "/BRX_Parport.dylib");
#else
    return QStringLiteral(RIVELTA_PLUGIN_OUT_DIR "/BRX_Parport.so");
#endif
}

} // namespace

class TestParportHost : public QObject
{
    Q_OBJECT
private slots:
    void loadsThroughTheRealHost();
};

void TestParportHost::loadsThroughTheRealHost()
{
    QTemporaryDir config;
    QVERIFY(config.isValid());
    const QString device = config.filePath(QStringLiteral("no-such-parport"));
    QVERIFY(QDir().mkpath(config.filePath(QStringLiteral("Rivelta"))));
    {
        // The inner scope destroys the QFile, which flushes and closes it before the plugin reads
        // the settings.
        QFile f(config.filePath(QStringLiteral("Rivelta/BRX_Parport.conf")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("port=" + QFile::encodeName(device) + "\nmode=marlex\n");
    }
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));

    QStringList messages;
    PluginHost host;
    host.setMessageHandler([&](const QString &text) { messages << text; });
    QVERIFY(host.load(pluginPath()));
    QCOMPARE(host.count(), 1);
    QCOMPARE(host.name(1), QStringLiteral("Parallel port rig (TRIAC / Marlex)"));
    QCOMPARE(host.channelCount(1), uint8_t(32));

    // Ticks, as playback sends them, with every lamp on.
    for (int t = 0; t < 3; ++t) {
        for (int pass = 0; pass < 2; ++pass) {
            for (int32_t ch = 1; ch <= 32; ++ch)
                host.sendChannel(1, ch, 1);
        }
    }
    // An open that creates missing files would have left an ordinary file here.
    QVERIFY(!QFile::exists(device));

    QString status;
    // Queued before showAbout because a modal dialog blocks in its own event loop, where this
    // timer fires and closes it. If no dialog is up, status stays empty and the checks below fail.
    QTimer::singleShot(0, this, [&] {
        if (auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            if (auto *label = d->findChild<QLabel *>(QStringLiteral("status")))
                status = label->text();
            d->reject();
        }
    });
    host.showAbout(1);
    QVERIFY2(status.contains(device), qPrintable(status));
    QVERIFY2(status.contains(QStringLiteral("No such file")), qPrintable(status));

    host.freeAll();
    QCOMPARE(host.count(), 0);
    QCOMPARE(messages, QStringList{});
    // The old handler refers to the local message list, so it is dropped before the test returns.
    host.setMessageHandler({});
}

QTEST_MAIN(TestParportHost)
#include "tst_parport_host.moc"
