// SPDX-License-Identifier: GPL-3.0-or-later
// A real peer: Wireshark's own dissectors read a capture of the plugin's
// traffic on the loopback interface and must find our fields and levels.
#include "network_output.h"
#include "sacn_packet.h"

#include <QProcess>
#include <QStandardPaths>
#include <QUdpSocket>
#include <QTemporaryDir>
#include <QtTest>

using namespace brxnet;

namespace {

// Levels mode makes each digit of a step a distinct brightness, so a swapped channel shows. The
// port is left alone because a dissector recognises the protocol by it.
NetworkSettings settingsFor(Protocol p, int universe)
{
    NetworkSettings s = defaultSettings();
    s.configured = true;
    s.protocol = p;
    s.host = "127.0.0.1"; // the protocol's own port: what a dissector expects
    s.universe = universe;
    s.values = ValueMode::Levels;
    return s;
}

// Each character is one channel's value from 0 to 9, and channels past the end of the text get 0.
// The second pass feeds the same 32 values again, so it brings no new levels to the counts in the
// tests below.
void tick(NetworkOutput &out, const QByteArray &digits)
{
    for (int pass = 0; pass < 2; ++pass)
        for (int c = 1; c <= 32; ++c)
            out.channel(c, c <= digits.size() ? uint8_t(digits.at(c - 1) - '0') : 0);
}

// Pads with '0' just as tick() fills missing channels: "5" becomes the level of 5 followed by 31
// levels of 0. The two must keep the same rule, or the expected frames stop matching the sent
// ones.
QByteArray levelsOf(const QByteArray &digits)
{
    QByteArray out;
    for (char d : digits.leftJustified(32, '0'))
        out += char(levelOf(uint8_t(d - '0'), ValueMode::Levels));
    return out;
}

} // namespace

class TestNetworkTshark : public QObject
{
    Q_OBJECT
private slots:
    // A skip or failure here keeps QtTest from running the other tests. capture() stays last
    // because its QSKIP and QVERIFY return from capture() alone, and anything after the call would
    // still run.
    void initTestCase()
    {
        m_tshark = QStandardPaths::findExecutable("tshark");
        if (m_tshark.isEmpty())
            QSKIP("tshark is not installed (scripts/setup.sh test installs it)");
        QVERIFY(m_dir.isValid());
        capture();
    }

    void sacnFieldsDecode()
    {
        // tshark finds sACN by a heuristic that is off unless enabled. The order of the field
        // names fixes the indexes r[0] to r[8] used below, so a new field belongs at the end.
        const QList<QStringList> rows =
            fields({"--enable-heuristic", "acn", "-o", "acn.dmx_enable:TRUE", "-Y", "acn.dmx.universe == 4242"},
                   {"acn.cid", "acn.dmx.source_name", "acn.dmx.priority", "acn.dmx.seq_number", "acn.dmx.option_s",
                    "acn.dmx.universe", "acn.dmx.start_code2", "acn.dmx.count", "udp.payload"});
        // Stops a short or empty decode before the loop works out its last three rows.
        QVERIFY2(rows.size() >= 6, qPrintable(QString::number(rows.size())));
        const QString cid = m_sacnCid.toString(QUuid::WithoutBraces);
        QByteArray lastLevels;
        int frames = 0;
        for (int i = 0; i < rows.size(); ++i) {
            const QStringList &r = rows[i];
            QCOMPARE(r.size(), 9);
            QCOMPARE(r[0], cid);
            QCOMPARE(r[1], QString("Rivelta"));
            QCOMPARE(r[2], QString("100"));
            // The sequence number is one byte that wraps through 0: after 255 comes (255 + 1) &
            // 0xFF = 0. The termination packets must continue the same count.
            if (i > 0)
                QCOMPARE(r[3].toInt(), (rows[i - 1][3].toInt() + 1) & 0xFF);
            QCOMPARE(r[5], QString("4242"));
            QCOMPARE(r[6], QString("0"));
            QCOMPARE(r[7], QString("34")); // START code + 33 slots
            // The payload arrives as hex text. 126 bytes of headers and START code come before
            // slot 1, so 33 bytes remain.
            const QByteArray levels = QByteArray::fromHex(r[8].toLatin1()).mid(126);
            // Both ways tshark may print a boolean are accepted.
            const bool terminated = r[4] == "1" || r[4] == "True";
            // A source ends its stream with three packets marked terminated. Of 20 rows, 17 to 19
            // must carry the mark and none before them may.
            if (i >= rows.size() - 3) {
                QVERIFY2(terminated, qPrintable(r[4]));
            } else {
                QVERIFY(!terminated);
                // Start address 2: slot 1 stays 0, the channels follow; the
                // blackout at the end is the last frame.
                if (levels != lastLevels) {
                    // The count of distinct frames so far is also the index of the next one
                    // expected: 0 to 2 are the three steps, and 3 lies past m_frames and stands
                    // for the blackout.
                    const QByteArray want = frames < m_frames.size() ? m_frames[frames] : QByteArray(32, '\0');
                    QCOMPARE(levels.toHex(), ('\0' + want).toHex());
                    ++frames;
                }
                // Repeats of a frame equal the packet before them and are not counted. The text
                // starts empty, so the first packet counts as a change.
                lastLevels = levels;
            }
        }
        QCOMPARE(frames, m_frames.size() + 1);
    }

    void artnetFieldsDecode()
    {
        // 0x5000 is the opcode of a DMX packet, and 291 is the 0x0123 set in capture(). The probe
        // datagrams hold no Art-Net header, so this filter drops them.
        const QList<QStringList> rows =
            fields({"-Y", "artnet.header.opcode == 0x5000 && artnet.output.universe == 291"},
                   {"artnet.output.sequence", "artnet.output.universe", "artnet.output.length", "udp.payload"});
        QVERIFY2(rows.size() >= 4, qPrintable(QString::number(rows.size())));
        QByteArray lastLevels;
        int frames = 0;
        for (int i = 0; i < rows.size(); ++i) {
            const QStringList &r = rows[i];
            QCOMPARE(r.size(), 4);
            // Art-Net keeps sequence 0 for "not used", so after 255 comes 1, unlike sACN above.
            if (i > 0)
                QCOMPARE(r[0].toInt(), rows[i - 1][0].toInt() == 255 ? 1 : rows[i - 1][0].toInt() + 1);
            QCOMPARE(r[2], QString("32"));
            // An Art-Net DMX packet has 18 bytes of header and no START code, so channel 1 is the
            // first byte left and no leading zero is expected.
            const QByteArray levels = QByteArray::fromHex(r[3].toLatin1()).mid(18);
            if (levels != lastLevels) {
                const QByteArray want = frames < m_frames.size() ? m_frames[frames] : QByteArray(32, '\0');
                QCOMPARE(levels.toHex(), want.toHex());
                ++frames;
            }
            lastLevels = levels;
        }
        QCOMPARE(frames, m_frames.size() + 1); // and the blackout at the end
    }

private:
    // Starts tshark, waits until it truly captures, runs both engines into the one file and then
    // closes it. The results are m_capture, m_frames and m_sacnCid, which the field tests only
    // read.
    void capture()
    {
        const QString file = m_dir.filePath("run.pcapng");
        QProcess dump;
        dump.setProcessChannelMode(QProcess::SeparateChannels);
        // The duration ends tshark by itself after 60 seconds should this process not get to stop
        // it. Packets go to standard output and messages to standard error, so the two waits below
        // can be told apart.
        dump.start(m_tshark,
                   {"-i", "lo", "-f", "udp port 5568 or udp port 6454", "-a", "duration:60", "-P", "-w", file});
        if (!dump.waitForStarted(10000))
            QSKIP("tshark could not be started");
        QByteArray err;
        QElapsedTimer waited;
        waited.start();
        // The message can arrive in pieces, so the text is gathered and searched as a whole.
        // waitForReadyRead watches standard output, so its 200 ms limit is what brings the loop
        // back to standard error.
        while (!err.contains("Capturing on") && waited.elapsed() < 15000) {
            if (dump.state() == QProcess::NotRunning)
                break;
            dump.waitForReadyRead(200);
            err += dump.readAllStandardError();
        }
        if (!err.contains("Capturing on")) {
            dump.kill();
            dump.waitForFinished();
            err += dump.readAllStandardError();
            // The missing first letter matches both "Permission" and "permission". Lacking rights
            // is a matter of the machine and skips; another cause fails the test.
            if (err.contains("ermission") || err.contains("not permitted") || err.contains("Operation not"))
                QSKIP(qPrintable("capture on lo is not permitted here: " + QString::fromLocal8Bit(err).trimmed()));
            QFAIL(qPrintable("tshark did not start capturing: " + QString::fromLocal8Bit(err)));
        }
        // "Capturing on" can come before the filter is live: probe until a
        // packet shows (-P prints each one), so the run starts on a live capture.
        QUdpSocket probe;
        // Up to 150 tries of at most 100 ms each, about 15 seconds. The probe goes to a port that
        // the capture filter lets through.
        bool live = false;
        for (int i = 0; i < 150 && !live; ++i) {
            probe.writeDatagram("probe", QHostAddress::LocalHost, 6454);
            dump.waitForReadyRead(100);
            live = !dump.readAllStandardOutput().isEmpty();
        }
        QVERIFY2(live, "tshark never showed a probe packet");

        // Neighbouring steps must differ, and the last must not be all zeros. Otherwise two frames
        // would look like one and the counts in the field tests would fall short.
        const QList<QByteArray> steps = {"1234567890", "99999999999999999999999999999999", "5"};
        for (const QByteArray &digits : steps)
            m_frames.append(levelsOf(digits));
        NetworkSettings sacnSettings = settingsFor(Protocol::Sacn, 4242);
        sacnSettings.startAddress = 2; // 33 slots: the leading zero slot is ours to check too
        // Taken from the very settings that are applied, so the test compares with the CID in use.
        m_sacnCid = sacnSettings.cid;
        NetworkOutput sacnOut, artOut;
        sacnOut.apply(sacnSettings);
        // The two bytes differ, so a swapped order shows: 0x2301 would read as 8961 instead of
        // 291.
        artOut.apply(settingsFor(Protocol::ArtNet, 0x0123));
        for (const QByteArray &digits : steps) {
            tick(sacnOut, digits);
            tick(artOut, digits);
            QTest::qWait(150); // let a few repeats show too
        }
        // Stopping sends the blackout, and for sACN the three terminated packets, so it must come
        // before the capture ends.
        sacnOut.stop();
        artOut.stop();
        QTest::qWait(300); // the last packets reach the capture
        dump.terminate();  // tshark ends a capture cleanly on SIGTERM
        if (!dump.waitForFinished(10000)) {
            dump.kill();
            dump.waitForFinished();
        }
        QVERIFY2(QFile::exists(file), "no capture file");
        m_capture = file;
    }

    // Gives one row per packet with one text per name, in the order asked. It returns nothing when
    // tshark does not finish, which the callers' size checks then report.
    QList<QStringList> fields(const QStringList &filter, const QStringList &names)
    {
        QStringList args = {"-r", m_capture};
        args += filter;
        args += {"-T", "fields", "-E", "separator=|"};
        for (const QString &n : names)
            args += {"-e", n};
        QProcess p;
        p.start(m_tshark, args);
        if (!p.waitForFinished(60000))
            return {};
        QList<QStringList> rows;
        // The output ends in a newline, so the split leaves an empty last piece, which is dropped.
        // Empty fields inside a line are kept, so the indexes hold.
        for (const QByteArray &line : p.readAllStandardOutput().split('\n'))
            if (!line.trimmed().isEmpty())
                rows.append(QString::fromUtf8(line).split('|'));
        return rows;
    }

    QString m_tshark;
    QString m_capture;
    QTemporaryDir m_dir;
    QList<QByteArray> m_frames; // levels of channels 1..32, frame by frame
    QUuid m_sacnCid;
};

QTEST_GUILESS_MAIN(TestNetworkTshark)
#include "tst_network_tshark.moc"
