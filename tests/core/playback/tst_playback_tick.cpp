// SPDX-License-Identifier: GPL-3.0-or-later
// The playback tick, called directly, with the recording test plugin loaded
// through the real plugin host: what moves, what is clamped, what is sent.
#include "plugin_host.h"
#include "error.h"
#include "pattern.h"
#include "playback_tick.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace rivelta;

namespace {

using Sends = QList<QPair<int, int>>; // channel, value; in call order

// A pattern of n rows: mask all enabled, step rows all "0" unless given.
RowStore makeRows(int n, const QList<QByteArray> &steps = {}, QByteArray mask = {})
{
    RowStore rows;
    // Row 0 is the mask and the steps begin at row 1, so steps[r - 1] becomes row r. With n = 4
    // and one step given, row 1 is that step and rows 2 and 3 are zeros; steps beyond row n - 1
    // are left out.
    rows.append(mask.isEmpty() ? QByteArray(kChannels, '1') : mask);
    for (int r = 1; r < n; ++r)
        rows.append(r - 1 < steps.size() ? steps[r - 1] : QByteArray(kChannels, '0'));
    return rows;
}

// Step row r carries the digit r % 10 at channel 1, so what is sent names
// the row that was played.
RowStore numberedRows(int n)
{
    QList<QByteArray> steps;
    for (int r = 1; r < n; ++r) {
        QByteArray row(kChannels, '0');
        // Character 0 is channel 1. The digit repeats every ten rows, so row 10 carries '0' just
        // as a blank step row would; the tests compare the play position as well.
        row[0] = char('0' + r % 10);
        steps << row;
    }
    return makeRows(n, steps);
}

} // namespace

// Qt Test runs init and cleanup around each data row of each test, so a host and its log serve one
// case only. The temporary directory lives as long as the test object.
class TestPlaybackTick : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void speedToInterval_data();
    void speedToInterval();
    void pluginPassThenGridPass();
    void rowsPlayed_data();
    void rowsPlayed();
    void stepsInOneTick_data();
    void stepsInOneTick();
    void clamping_data();
    void clamping();
    void valuesSent_data();
    void valuesSent();
    void playPositionPastLastRow();
    void noPluginLoaded();
    void pluginErrorLeavesTick();

private:
    void loadRecorder(int channels, const char *file = "BRX_Recorder.so");
    Sends takeSends();

    QTemporaryDir m_dir;
    QString m_log;
    std::unique_ptr<PluginHost> m_host;
};

void TestPlaybackTick::init()
{
    QVERIFY(m_dir.isValid());
    // The path is the same in each case, so a log left by the case before has to go, or its calls
    // would be counted here.
    m_log = m_dir.filePath("calls.log");
    QFile::remove(m_log);
    // Set before a plugin is loaded, so the recorder finds the path from its first call on.
    qputenv("RIVELTA_RECORDER_LOG", m_log.toLocal8Bit());
    m_host = std::make_unique<PluginHost>();
}

void TestPlaybackTick::cleanup()
{
    // Plugins are freed while the host still exists; the next init makes a new host.
    m_host->freeAll();
    m_host.reset();
}

// Loads a recorder that declares the given number of channels, which sets the length of the plugin
// pass. With 0 that pass is empty and a tick sends just the 32 values of the grid pass.
void TestPlaybackTick::loadRecorder(int channels, const char *file)
{
    qputenv("RIVELTA_RECORDER_CHANNELS", QByteArray::number(channels));
    QVERIFY(m_host->load(QStringLiteral(RIVELTA_TEST_PLUGIN_DIR "/") + file));
    QCOMPARE(int(m_host->channelCount(1)), channels);
    // Drops what was logged during loading, so the next look holds the calls of the tick alone.
    takeSends();
}

// The datain calls logged since the last look, and a fresh log.
Sends TestPlaybackTick::takeSends()
{
    Sends sends;
    QFile f(m_log);
    // No log file means no calls: the list stays empty, which noPluginLoaded relies on.
    if (f.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : f.readAll().split('\n')) {
            const QList<QByteArray> w = line.split(' ');
            // Other logged calls are skipped, as is the empty piece that split leaves after the
            // last newline.
            if (w.size() == 3 && w[0] == "datain")
                sends.append({w[1].toInt(), w[2].toInt()});
        }
        f.close();
        f.remove();
    }
    return sends;
}

void TestPlaybackTick::speedToInterval_data()
{
    QTest::addColumn<int>("speed");
    QTest::addColumn<uint>("interval");
    // The interval is 801 - speed: 700 gives 101, and the top speed of 800 still leaves 1, not 0.
    QTest::newRow("slowest") << 0 << 801u;
    QTest::newRow("designed") << 700 << 101u;
    QTest::newRow("fastest") << 800 << 1u;
}

void TestPlaybackTick::speedToInterval()
{
    QFETCH(int, speed);
    QFETCH(uint, interval);
    QCOMPARE(intervalForSpeed(speed), interval);
}

void TestPlaybackTick::pluginPassThenGridPass()
{
    loadRecorder(8);
    Pattern p;
    p.replaceRows(makeRows(4, {QByteArray("10000001") + QByteArray(24, '0')}));
    // One step from 0 lands on row 1, the row with channels 1 and 8 on.
    p.setPlayPosition(0);
    playbackTick(p, *m_host);

    Sends expected;
    // The plugin pass covers the 8 declared channels and the grid pass all 32, so channels 1 to 8
    // are sent twice, 40 calls in all.
    for (int c = 1; c <= 8; ++c)
        expected.append({c, c == 1 || c == 8 ? 1 : 0});
    for (int c = 1; c <= 32; ++c)
        expected.append({c, c == 1 || c == 8 ? 1 : 0});
    QCOMPARE(takeSends(), expected);
}

void TestPlaybackTick::rowsPlayed_data()
{
    QTest::addColumn<int>("rowCount");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("stop");
    QTest::addColumn<int>("position");
    QTest::addColumn<QList<int>>("played");

    QTest::newRow("loop 2..4") << 10 << 2 << 4 << 1 << QList<int>{2, 3, 4, 2, 3, 4, 2};
    // A position below the stop row moves on by one; at or past it, it goes to the start row. From
    // 1 that gives 2, then 3, and since 3 is already past stop 2, it stays at 3.
    QTest::newRow("start after stop") << 10 << 3 << 2 << 1 << QList<int>{2, 3, 3, 3};
    QTest::newRow("default pattern") << 2 << 1 << 1 << 1 << QList<int>{1, 1, 1};
    QTest::newRow("after New") << 10 << 1 << 5 << 0 << QList<int>{1, 2, 3};
    // The trailing row is not played: five rows are numbered 0 to 4, so stop 9 becomes 5 - 2 = 3
    // and the loop is 1 to 3.
    QTest::newRow("stop past trailing row") << 5 << 1 << 9 << 1 << QList<int>{2, 3, 1, 2, 3, 1};
}

void TestPlaybackTick::rowsPlayed()
{
    QFETCH(int, rowCount);
    QFETCH(int, start);
    QFETCH(int, stop);
    QFETCH(int, position);
    QFETCH(QList<int>, played);

    loadRecorder(0);
    Pattern p;
    p.replaceRows(numberedRows(rowCount));
    p.setStartRow(start);
    p.setStopRow(stop);
    p.setPlayPosition(position);
    for (int row : played) {
        playbackTick(p, *m_host);
        QCOMPARE(p.playPosition(), row);
        const Sends sends = takeSends();
        QCOMPARE(sends.size(), 32);
        QCOMPARE(sends.first(), qMakePair(1, row % 10));
    }
}

void TestPlaybackTick::stepsInOneTick_data()
{
    QTest::addColumn<int>("rowCount");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("stop");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("steps");

    QTest::newRow("one step") << 10 << 2 << 4 << 1 << 1;
    QTest::newRow("up to the stop row") << 10 << 2 << 6 << 1 << 5;
    QTest::newRow("past the stop row") << 10 << 2 << 6 << 1 << 6;
    // From 3, three steps reach stop row 6. Of the 99988 left, 99985 are whole loops of five rows,
    // and the last 3 end on row 4.
    QTest::newRow("many loops") << 10 << 2 << 6 << 3 << 99991;
    // The rows below the start are walked once: 11 steps reach row 12, then three more give 8, 9
    // and 10.
    QTest::newRow("below the start row") << 20 << 8 << 12 << 1 << 14;
    QTest::newRow("start after stop") << 10 << 3 << 2 << 1 << 7;
    QTest::newRow("single row loop") << 10 << 4 << 4 << 1 << 1000;
    QTest::newRow("default pattern") << 2 << 1 << 1 << 1 << 17;
    QTest::newRow("stop clamped by the first step") << 5 << 1 << 9 << 1 << 8;
    QTest::newRow("after New") << 10 << 1 << 5 << 0 << 12;
}

// A tick carrying n steps lands where n single ticks land, with the same
// clamping, and sends that row once.
void TestPlaybackTick::stepsInOneTick()
{
    QFETCH(int, rowCount);
    QFETCH(int, start);
    QFETCH(int, stop);
    QFETCH(int, position);
    QFETCH(int, steps);

    Pattern one, many;
    for (Pattern *p : {&one, &many}) {
        p->replaceRows(numberedRows(rowCount));
        p->setStartRow(start);
        p->setStopRow(stop);
        p->setPlayPosition(position);
    }
    // The single steps run before the recorder is loaded, so they leave nothing in the log that is
    // counted below.
    for (int i = 0; i < steps; ++i)
        playbackTick(one, *m_host);

    loadRecorder(0);
    playbackTick(many, *m_host, steps);
    QCOMPARE(many.playPosition(), one.playPosition());
    QCOMPARE(many.startRow(), one.startRow());
    QCOMPARE(many.stopRow(), one.stopRow());
    QCOMPARE(many.modified(), one.modified());
    const Sends sends = takeSends();
    QCOMPARE(sends.size(), 32);
    QCOMPARE(sends.first(), qMakePair(1, many.playPosition() % 10));
}

void TestPlaybackTick::clamping_data()
{
    QTest::addColumn<int>("rowCount");
    QTest::addColumn<int>("typedStart");
    QTest::addColumn<int>("typedStop");
    QTest::addColumn<bool>("stopFocused");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("stop");
    QTest::addColumn<bool>("modified");
    QTest::addColumn<bool>("pinned");

    QTest::newRow("in range") << 10 << 2 << 5 << false << 2 << 5 << false << false;
    QTest::newRow("default pattern") << 2 << 1 << 1 << false << 1 << 1 << false << false;
    QTest::newRow("stop 9 of five rows") << 5 << 1 << 9 << false << 1 << 3 << true << false;
    QTest::newRow("stop 9 of five rows, focused") << 5 << 1 << 9 << true << 1 << 3 << true << true;
    // Start and stop are each held within 1 and max(1, rowCount - 2), not against each other:
    // start 7 becomes 3 although stop is 2.
    QTest::newRow("start past the rows") << 5 << 7 << 2 << false << 3 << 2 << true << false;
    QTest::newRow("start 0, stop 0") << 10 << 0 << 0 << false << 1 << 1 << true << false;
    QTest::newRow("negative, focused") << 10 << 1 << -4 << true << 1 << 1 << true << true;
}

void TestPlaybackTick::clamping()
{
    QFETCH(int, rowCount);
    QFETCH(int, typedStart);
    QFETCH(int, typedStop);
    QFETCH(bool, stopFocused);
    QFETCH(int, start);
    QFETCH(int, stop);
    QFETCH(bool, modified);
    QFETCH(bool, pinned);

    Pattern p;
    p.replaceRows(makeRows(rowCount));
    p.setStartRowTyped(typedStart);
    p.setStopRowTyped(typedStop);
    // Cleared after the typed rows are set, and the spy is made after them too, so a modified flag
    // or a signal seen below comes from the tick.
    p.setModified(false);
    p.setStopFocusQuery([&] { return stopFocused; });
    QSignalSpy stopShown(&p, &Pattern::stopRowChanged);

    playbackTick(p, *m_host);
    QCOMPARE(p.startRow(), start);
    QCOMPARE(p.stopRow(), stop);
    QCOMPARE(p.modified(), modified);
    QCOMPARE(p.stopPinned(), pinned);
    // The signal must come exactly when the clamp changed the stop row.
    QCOMPARE(stopShown.isEmpty(), stop == typedStop);
    QVERIFY(p.playPosition() >= 1 && p.playPosition() <= std::max(1, rowCount - 2));
}

void TestPlaybackTick::valuesSent_data()
{
    QTest::addColumn<QByteArray>("mask");
    QTest::addColumn<QByteArray>("step");
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("value");

    const QByteArray on(32, '1');
    // Takes the row by value, so the shared on and zeros stay as they are; c counts from 1.
    auto with = [](QByteArray row, int c, char ch) { row[c - 1] = ch; return row; };
    const QByteArray zeros(32, '0');

    QTest::newRow("enabled 1") << on << with(zeros, 3, '1') << 3 << 1;
    QTest::newRow("enabled 5") << on << with(zeros, 3, '5') << 3 << 5;
    QTest::newRow("enabled 9") << on << with(zeros, 32, '9') << 32 << 9;
    QTest::newRow("disabled 1") << with(on, 3, '0') << with(zeros, 3, '1') << 3 << 0;
    QTest::newRow("mask not 0 or 1") << with(on, 3, 'x') << with(zeros, 3, '1') << 3 << 0;
    QTest::newRow("not a digit") << on << with(zeros, 3, 'A') << 3 << 0;
    QTest::newRow("blank") << on << with(zeros, 3, ' ') << 3 << 0;
    // 0xB9 is '9' (0x39) with the top bit set; it must not pass for a digit.
    QTest::newRow("high byte") << on << with(zeros, 3, char(0xB9)) << 3 << 0;
}

// Each value goes out in both passes; the plugin declares 32 channels.
void TestPlaybackTick::valuesSent()
{
    QFETCH(QByteArray, mask);
    QFETCH(QByteArray, step);
    QFETCH(int, channel);
    QFETCH(int, value);

    loadRecorder(32);
    Pattern p;
    // Of three rows only row 1 can be played, so the tick lands on the given step.
    p.replaceRows(makeRows(3, {step}, mask));
    playbackTick(p, *m_host);
    const Sends sends = takeSends();
    QCOMPARE(sends.size(), 64);
    QCOMPARE(sends[channel - 1], qMakePair(channel, value));
    // The second pass starts at index 32, so channel 3 is found at 2 and again at 34.
    QCOMPARE(sends[32 + channel - 1], qMakePair(channel, value));
}

void TestPlaybackTick::playPositionPastLastRow()
{
    // A plugin with more channels than the rows have characters: rows longer
    // than 32 (from a file) are read; past their end a channel sends 0.
    loadRecorder(40);
    Pattern p;
    QByteArray step(36, '0');
    step[33] = '7'; // channel 34
    // The mask is as long as the step row, so channel 34 has an enabling character of its own.
    p.replaceRows(makeRows(3, {step}, QByteArray(36, '1')));
    p.setPlayPosition(8); // left over from a longer pattern

    QCOMPARE(channelValue(p, 34), uint8_t(0)); // no row 8: every channel off
    playbackTick(p, *m_host);
    QCOMPARE(p.playPosition(), 1);
    const Sends sends = takeSends();
    // 40 calls of the plugin pass and 32 of the grid pass. Channel 34 is therefore sent in the
    // first pass only.
    QCOMPARE(sends.size(), 72);
    QCOMPARE(sends[33], qMakePair(34, 7));
    for (int c = 37; c <= 40; ++c)
        QCOMPARE(sends[c - 1], qMakePair(c, 0));
}

void TestPlaybackTick::noPluginLoaded()
{
    Pattern p;
    p.replaceRows(numberedRows(6));
    // Six rows allow a stop row up to 4, so nothing is clamped here.
    p.setStopRow(4);
    playbackTick(p, *m_host);
    // The position moves on even with no plugin to send to.
    QCOMPARE(p.playPosition(), 2);
    QVERIFY(takeSends().isEmpty());
}

void TestPlaybackTick::pluginErrorLeavesTick()
{
    loadRecorder(8, "BRX_ThrowDatain.so");
    Pattern p;
    p.replaceRows(makeRows(4));
    QVERIFY_THROWS_EXCEPTION(Error, playbackTick(p, *m_host));
    // The recorder logs the call that throws, hence 1 and not 0; an undisturbed tick would make 8
    // + 32 calls.
    QCOMPARE(takeSends().size(), 1); // the first call failed; nothing after it
}

QTEST_GUILESS_MAIN(TestPlaybackTick)
#include "tst_playback_tick.moc"
