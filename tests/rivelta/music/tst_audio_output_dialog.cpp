// SPDX-License-Identifier: GPL-3.0-or-later
// Playback > Audio Output...: the output as rivelta-play names it, and the
// delay saved for whichever output is chosen.
#include "audio_output_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

using namespace rivelta;
using std::chrono::milliseconds;

namespace {

// Stands in for the saved settings as the lookup handed to each dialog. It matches the output's
// full text exactly, so "alsa" without a device falls through to 0 rather than finding the 450 of
// "alsa:hw:1,0".
milliseconds savedDelay(const QString &output)
{
    if (output == QLatin1String("pulse"))
        return milliseconds(120);
    if (output == QLatin1String("alsa:hw:1,0"))
        return milliseconds(450);
    return milliseconds(0);
}

} // namespace

class TestAudioOutputDialog : public QObject
{
    Q_OBJECT
private slots:
    void showsTheOutputAndItsDelay();
    void eachOutputShowsItsOwnDelay_data();
    void eachOutputShowsItsOwnDelay();
    void delayKeepsItsBounds();
};

void TestAudioOutputDialog::showsTheOutputAndItsDelay()
{
    // Kind and device join into the text "alsa:hw:1,0", the key under which savedDelay finds 450.
    AudioOutputDialog dialog(audio::AudioOutput{audio::AudioOutput::Kind::Alsa, QStringLiteral("hw:1,0")}, savedDelay);
    QCOMPARE(dialog.outputBox()->currentText(), QStringLiteral("alsa:hw:1,0"));
    QCOMPARE(dialog.delaySpin()->value(), 450);
    // A negative delay is valid, and editing it must leave the chosen output as it was.
    dialog.delaySpin()->setValue(-150);
    QCOMPARE(dialog.output(), (audio::AudioOutput{audio::AudioOutput::Kind::Alsa, QStringLiteral("hw:1,0")}));
    QCOMPARE(dialog.delay(), milliseconds(-150));
}

void TestAudioOutputDialog::eachOutputShowsItsOwnDelay_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("delayMs");
    QTest::addColumn<bool>("okEnabled");
    QTest::newRow("pulse") << "pulse" << 120 << true;
    QTest::newRow("a device") << "alsa:hw:1,0" << 450 << true;
    QTest::newRow("one with none saved") << "alsa" << 0 << true;
    // savedDelay knows no " pulse ", so 120 can appear only if the blanks are dropped before the
    // lookup.
    QTest::newRow("blanks around") << " pulse " << 120 << true;
    // The lookup would give 0 for this text; 77 still showing means an invalid output never
    // replaced the delay.
    QTest::newRow("no output: the delay shown stays") << "jack" << 77 << false;
    QTest::newRow("a device without a name") << "alsa:" << 77 << false;
}

void TestAudioOutputDialog::eachOutputShowsItsOwnDelay()
{
    QFETCH(QString, typed);
    QFETCH(int, delayMs);
    QFETCH(bool, okEnabled);
    AudioOutputDialog dialog(audio::AudioOutput{}, savedDelay);
    QCOMPARE(dialog.outputBox()->currentText(), QStringLiteral("auto"));
    // No saved delay is 77, which tells a kept value from a looked-up one. It has to be set before
    // the text changes, or it would overwrite the delay under test.
    dialog.delaySpin()->setValue(77);
    dialog.outputBox()->setCurrentText(typed);
    QCOMPARE(dialog.delaySpin()->value(), delayMs);
    QCOMPARE(dialog.buttons()->button(QDialogButtonBox::Ok)->isEnabled(), okEnabled);
}

void TestAudioOutputDialog::delayKeepsItsBounds()
{
    AudioOutputDialog dialog(audio::AudioOutput{}, savedDelay);
    // Values beyond either end are clamped, not refused: -5000 becomes -2000, and 20000 becomes
    // 10000.
    dialog.delaySpin()->setValue(-5000);
    QCOMPARE(dialog.delay(), milliseconds(-2000));
    dialog.delaySpin()->setValue(20000);
    QCOMPARE(dialog.delay(), milliseconds(10000));
}

QTEST_MAIN(TestAudioOutputDialog)
#include "tst_audio_output_dialog.moc"
