// SPDX-License-Identifier: GPL-3.0-or-later
// The reload of the last plugin at start against a plugin that crashes in
// BRX_init: the crash happens in a child process, and the next start neither
// crashes nor tries again, and says so once.
#include "plugin_reload.h"
#include "settings_names.h"
#include "settings_store.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace rivelta;
namespace names = rivelta::settings;

namespace {

QString plugin(const char *name)
{
    return QStringLiteral(RIVELTA_TEST_PLUGIN_DIR "/") + QLatin1String(name) + QStringLiteral(".so");
}

} // namespace

class TestPluginReload : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<SettingsStore> m_store;
    QStringList m_loaded;

    PluginReload reload()
    {
        return restorePluginOfLastRun(*m_store, [this](const QString &path) {
            m_loaded << path;
            return path.endsWith("BRX_Recorder.so");
        });
    }

    // Whether a start of the program, in a process of its own, runs to its
    // end (a sanitizer may turn the crash into an exit code).
    bool startInAChildEnds()
    {
        QProcess child;
        child.start(QStringLiteral(RIVELTA_RELOAD_PLUGIN_TOOL), {});
        return child.waitForFinished(30000) && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0;
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        qputenv("XDG_CONFIG_HOME", m_dir->path().toUtf8());
        qputenv("RIVELTA_RECORDER_LOG", QByteArray());
        m_store = std::make_unique<SettingsStore>();
        QVERIFY(m_store->openKey(names::kKeyPath, true));
        m_loaded.clear();
    }

    void outcomes_data()
    {
        QTest::addColumn<QString>("saved");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<bool>("tried");
        QTest::newRow("loads") << plugin("BRX_Recorder") << int(PluginReload::Outcome::Loaded) << true;
        QTest::newRow("refused") << plugin("BRX_Broken") << int(PluginReload::Outcome::Failed) << true;
        QTest::newRow("no path") << QString() << int(PluginReload::Outcome::NothingToLoad) << false;
        QTest::newRow("file gone") << plugin("BRX_Gone") << int(PluginReload::Outcome::NothingToLoad) << false;
        QTest::newRow("a folder") << QStringLiteral(RIVELTA_TEST_PLUGIN_DIR)
                                  << int(PluginReload::Outcome::NothingToLoad) << false;
    }
    void outcomes()
    {
        QFETCH(QString, saved);
        QFETCH(int, outcome);
        QFETCH(bool, tried);
        m_store->writeText(names::kBRXPFilename, saved);
        QCOMPARE(int(reload().outcome), outcome);
        QCOMPARE(m_loaded, tried ? QStringList{saved} : QStringList{});
        // The path stays for the next start; the mark is gone.
        QCOMPARE(m_store->readText(names::kBRXPFilename), saved);
        QCOMPARE(m_store->readText(names::kBRXPReloading), QString());
    }

    void theReloadIsMarkedWhileItRuns()
    {
        m_store->writeText(names::kBRXPFilename, plugin("BRX_Recorder"));
        QString markDuringLoad;
        restorePluginOfLastRun(*m_store, [&](const QString &) {
            markDuringLoad = m_store->readText(names::kBRXPReloading);
            return true;
        });
        QCOMPARE(markDuringLoad, plugin("BRX_Recorder"));
    }

    void pluginThatCrashesIsNotTriedAgain()
    {
        m_store->writeText(names::kBRXPFilename, plugin("BRX_CrashInit"));
        QVERIFY(!startInAChildEnds());

        const PluginReload next = reload();
        QCOMPARE(int(next.outcome), int(PluginReload::Outcome::Interrupted));
        QCOMPARE(next.path, plugin("BRX_CrashInit"));
        QVERIFY(m_loaded.isEmpty());
        QCOMPARE(m_store->readText(names::kBRXPFilename), QString());
        QVERIFY(interruptedReloadText(next.path).contains(next.path));

        // Told once: the start after that has nothing to load.
        QCOMPARE(int(reload().outcome), int(PluginReload::Outcome::NothingToLoad));
        QVERIFY(startInAChildEnds());
    }

    void failingStoreLoadsNothing()
    {
        m_store->writeText(names::kBRXPFilename, plugin("BRX_Recorder"));
        m_store->closeKey(); // every read and write fails now
        QVERIFY_THROWS_EXCEPTION(std::exception, reload());
        QVERIFY(m_loaded.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestPluginReload)
#include "tst_plugin_reload.moc"
