// SPDX-License-Identifier: GPL-3.0-or-later
// The Configure dialog: shows the settings and the port's fate, applies at
// once, and playback ticks keep working while it is open.
#include "about_dialog.h"
#include "parport_plugin.h"
#include "shared_port.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace brxparport;
using namespace brxparport::test;

namespace {

// The Configure dialog is run against a real ParportPlugin whose ports all write to one simulated
// port kept in a Rig. Before each test, init() makes a new folder, settings file, rig and plugin,
// so opens and releases are counted from zero. The tests then work the widgets by object name and
// check the plugin, the saved file and the rig. Playback is imitated by sending every channel
// twice, with at most one of them lit.
void tick(ParportPlugin &p, int litChannel)
{
    for (int pass = 0; pass < 2; ++pass) {
        for (int32_t ch = 1; ch <= kChannels; ++ch)
            p.datain(ch, ch == litChannel ? 1 : 0);
    }
}

// Finds a widget by object name and type. QVERIFY cannot be used in a function that returns a
// value, so a missing widget ends the program through qFatal instead of handing back null.
template<typename W> W *child(QDialog *d, const char *name)
{
    W *w = d->findChild<W *>(QLatin1String(name));
    if (!w)
        qFatal("no widget %s", name);
    return w;
}

} // namespace

class TestParportDialog : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this before each test slot, so no test sees what another changed.
    void init();
    void showsSettingsAndPortStatus();
    void applyTakesEffectAtOnce();
    void cancelChangesNothing();
    void ticksRunWhileTheDialogIsOpen();

private:
    std::unique_ptr<QTemporaryDir> tmp_;
    // Shared with each open port, so a port released late still finds its rig alive.
    std::shared_ptr<Rig> rig_;
    std::unique_ptr<ParportPlugin> plugin_;
    QString conf_;
};

void TestParportDialog::init()
{
    tmp_ = std::make_unique<QTemporaryDir>();
    QVERIFY(tmp_->isValid());
    rig_ = std::make_shared<Rig>();
    conf_ = tmp_->filePath(QStringLiteral("BRX_Parport.conf"));
    QString error;
    // The file must be written before plugin_->init() reads it.
    QVERIFY(saveSettings(conf_, {QStringLiteral("/dev/parport1"), RigMode::Marlex, 300}, &error));
    plugin_ = std::make_unique<ParportPlugin>(rigBackends(rig_, tmp_->path()));
    // Loading the settings also opens the port, so each test starts with /dev/parport1 as the one
    // entry in opened.
    plugin_->init(conf_);
}

void TestParportDialog::showsSettingsAndPortStatus()
{
    std::unique_ptr<QDialog> d(createAboutDialog(*plugin_));
    QCOMPARE(child<QComboBox>(d.get(), "port")->currentText(), QStringLiteral("/dev/parport1"));
    QCOMPARE(child<QComboBox>(d.get(), "mode")->currentData().toInt(), int(RigMode::Marlex));
    QCOMPARE(child<QSpinBox>(d.get(), "pulse")->value(), 300);
    // The label may hold more than the status, so it only has to contain it.
    QVERIFY(child<QLabel>(d.get(), "status")->text().contains(plugin_->portStatus()));
}

void TestParportDialog::applyTakesEffectAtOnce()
{
    std::unique_ptr<QDialog> d(createAboutDialog(*plugin_));
    // Set after init() has opened the first port, so only the open caused by Apply fails.
    rig_->refuse = true; // the new port cannot be opened: the dialog says so
    child<QComboBox>(d.get(), "port")->setCurrentText(QStringLiteral("278h"));
    child<QComboBox>(d.get(), "mode")->setCurrentIndex(0);
    child<QSpinBox>(d.get(), "pulse")->setValue(42);
    QTest::mouseClick(child<QDialogButtonBox>(d.get(), "buttons")->button(QDialogButtonBox::Apply), Qt::LeftButton);
    const Settings expected{QStringLiteral("278h"), RigMode::Triac, 42};
    QCOMPARE(plugin_->settings(), expected);
    // Reading the file back shows that Apply saved the settings even though the port could not be
    // opened.
    QCOMPARE(loadSettings(conf_), expected);
    // The old port is given up although the new one fails, so the plugin does not go on driving a
    // port the user has left.
    QCOMPARE(rig_->released, 1);
    // The rig notes a request before refusing it. 278h arrives as the number 0x278 and is written
    // back in hex, which shows that the direct backend was asked.
    QCOMPARE(rig_->opened.last(), QStringLiteral("278"));
    const QString status = child<QLabel>(d.get(), "status")->text();
    QVERIFY2(status.contains(QStringLiteral("Port not open")), qPrintable(status));
    QVERIFY2(status.contains(QStringLiteral("278h")), qPrintable(status));
}

void TestParportDialog::cancelChangesNothing()
{
    std::unique_ptr<QDialog> d(createAboutDialog(*plugin_));
    child<QComboBox>(d.get(), "port")->setCurrentText(QStringLiteral("278h"));
    QTest::mouseClick(child<QDialogButtonBox>(d.get(), "buttons")->button(QDialogButtonBox::Cancel), Qt::LeftButton);
    QCOMPARE(d->result(), int(QDialog::Rejected));
    QCOMPARE(plugin_->settings().port, QStringLiteral("/dev/parport1"));
    // The one entry is from init(): Cancel opened nothing.
    QCOMPARE(rig_->opened.size(), 1);
}

void TestParportDialog::ticksRunWhileTheDialogIsOpen()
{
    // A failed check inside the lambda leaves only the lambda, so this flag proves that it ran to
    // its end.
    bool ran = false;
    // The host's timer delivers ticks inside the dialog's own event loop.
    QTimer::singleShot(0, this, [&] {
        auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        QVERIFY(d);
        tick(*plugin_, 3);
        // Channel 3 is bit 2 of the first latch: 1 << 2 = 0x04.
        QCOMPARE(rig_->port.latch(0), uint8_t(0x04));
        // A new port applied from the dialog, then the next tick goes there.
        child<QComboBox>(d, "port")->setCurrentText(QStringLiteral("/dev/parport0"));
        QTest::mouseClick(child<QDialogButtonBox>(d, "buttons")->button(QDialogButtonBox::Apply), Qt::LeftButton);
        // Both ports write to the same simulated port, so the zero can be read here after the
        // change.
        QCOMPARE(rig_->port.latch(0), uint8_t(0)); // the old port was switched off
        tick(*plugin_, 12);
        // Channel 12 is the fourth of the second group of eight, so it is bit 3 of latch 1: 0x08.
        QCOMPARE(rig_->port.latch(1), uint8_t(0x08));
        ran = true;
        // Closing the dialog ends its event loop, which lets showAboutDialog below return.
        d->reject();
    });
    showAboutDialog(*plugin_);
    QVERIFY(ran);
    QCOMPARE(rig_->opened, (QStringList{"/dev/parport1", "/dev/parport0"}));
    QVERIFY(plugin_->isOpen());
}

QTEST_MAIN(TestParportDialog)
#include "tst_parport_dialog.moc"
