// SPDX-License-Identifier: GPL-3.0-or-later
#include "audio_output.h"

#include <QTest>

using namespace rivelta::audio;

// Each row of parses_data() runs parses() once. A valid text is parsed, compared field by field
// and then written back, so parseAudioOutput() and audioOutputText() have to be inverses on these
// rows.
class TestAudioOutput : public QObject
{
    Q_OBJECT
private slots:
    void parses_data();
    void parses();
};

void TestAudioOutput::parses_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("device");
    QTest::newRow("auto") << "auto" << true << int(AudioOutput::Kind::Auto) << "";
    QTest::newRow("pulse") << "pulse" << true << int(AudioOutput::Kind::Pulse) << "";
    QTest::newRow("alsa") << "alsa" << true << int(AudioOutput::Kind::Alsa) << "";
    // Only the first colon separates kind from device; later ones belong to the device, so
    // alsa:hw:1,0 gives hw:1,0.
    QTest::newRow("alsa device") << "alsa:hw:1,0" << true << int(AudioOutput::Kind::Alsa) << "hw:1,0";
    QTest::newRow("alsa plug device") << "alsa:plughw:CARD=Device,DEV=0" << true << int(AudioOutput::Kind::Alsa)
                                      << "plughw:CARD=Device,DEV=0";
    // From here on the rows are texts to be refused. Their kind 0 and empty device are fillers
    // that parses() never compares.
    QTest::newRow("alsa, empty device") << "alsa:" << false << 0 << "";
    QTest::newRow("blank in the device") << "alsa:hw 1" << false << 0 << "";
    QTest::newRow("control character") << "alsa:hw\n" << false << 0 << "";
    QTest::newRow("upper case") << "Pulse" << false << 0 << "";
    QTest::newRow("empty") << "" << false << 0 << "";
    QTest::newRow("other") << "jack" << false << 0 << "";
    QTest::newRow("pulse with a device") << "pulse:x" << false << 0 << "";
}

void TestAudioOutput::parses()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(int, kind);
    QFETCH(QString, device);
    const std::optional<AudioOutput> out = parseAudioOutput(text);
    QCOMPARE(out.has_value(), valid);
    // A refused text leaves the optional empty, so the checks below must not dereference it.
    if (!valid)
        return;
    QCOMPARE(int(out->kind), kind);
    QCOMPARE(out->device, device);
    QCOMPARE(audioOutputText(*out), text);
}

QTEST_GUILESS_MAIN(TestAudioOutput)
#include "tst_audio_output.moc"
