// SPDX-License-Identifier: GPL-3.0-or-later
// Lite Pattern files: the reader's splitting, classification and value
// conversion, the writer's exact bytes, and saves that fail without harm.
#include "error.h"
#include "ltp_file.h"
#include "ltp_value.h"
#include "pattern.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "file_size_limit.h"

#include <sys/resource.h>

using namespace rivelta;

namespace {

using Rows = QList<QByteArray>;

// Copies the store into a plain list, so that a whole pattern can be compared in one check.
Rows rowsOf(const RowStore &store)
{
    Rows out;
    for (int r = 0; r < store.size(); ++r)
        out.append(store.row(r));
    return out;
}

RowStore storeOf(const Rows &rows)
{
    RowStore store;
    for (const QByteArray &r : rows)
        store.append(r);
    return store;
}

// Gives the row the reader is expected to make of a short line: filled up with '0' on the right to
// 32 characters, so "1" becomes a 1 and 31 zeros. Rows over 32 characters are not cut by the
// reader, and the tests spell them out.
QByteArray padded(const QByteArray &row)
{
    return row + QByteArray(32 - row.size(), '0');
}
QByteArray ones()
{
    return QByteArray(32, '1');
}
QByteArray zeros()
{
    return QByteArray(32, '0');
}

// A file that cannot be opened gives a marker text, so that it is not mistaken for an empty file.
QByteArray readBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// A failed check is recorded for the running test but returns only from this helper.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

// Gives the message of the Error thrown by f, or a null string when f returns normally. Other
// exceptions pass through and are not taken for a refusal.
QString errorOf(const std::function<void()> &f)
{
    try {
        f();
    } catch (const Error &e) {
        return e.message();
    }
    return QString();
}

} // namespace

// Bytes go through LtpParser, directly or by way of parseLtp() and readLtpFile(), and come out as
// rows and settings; applyLtpContent() puts these into a Pattern. The way back is ltpText() for
// the bytes and saveLtpFile() for the file. The cases follow both directions and the round trip.
// Each test makes its own parser, pattern and temporary folder, so the tests share no state and
// may run in any order.
class TestLtpFile : public QObject
{
    Q_OBJECT
private slots:
    void newWindowPatternIs99Bytes()
    {
        Pattern p;
        p.buildDefault();
        const QByteArray text = ltpText(p.rows(), {p.startRow(), p.stopRow(), p.speed()});
        // Two rows of 32 digits with CR LF take 68 bytes; the settings lines take 10, 9 and 12,
        // which makes 99.
        QCOMPARE(text.size(), 99);
        QCOMPARE(text, ones() + "\r\n" + zeros() + "\r\n*Start=1\r\n*Stop=1\r\n*Speed=700\r\n");

        QTemporaryDir dir;
        const QString path = dir.filePath("new.LTP");
        saveLtpFile(path, p.rows(), {1, 1, 700});
        QCOMPARE(readBytes(path), text);
    }

    void lineEnds_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<Rows>("rows");
        const Rows one = {padded("1")};
        const Rows two = {padded("1"), padded("0")};
        QTest::newRow("CR LF") << QByteArray("1\r\n0\r\n") << two;
        QTest::newRow("lone LF") << QByteArray("1\n0\n") << two;
        QTest::newRow("lone CR") << QByteArray("1\r0\r") << two;
        QTest::newRow("mixed") << QByteArray("1\r0\n1\r\n0")
                               << Rows{padded("1"), padded("0"), padded("1"), padded("0")};
        // LF followed by CR is not a pair: the CR ends a second, empty line. Empty lines give no
        // row, so two rows remain.
        QTest::newRow("LF CR is two ends") << QByteArray("1\n\r0") << two;
        // The first CR ends the row, and CR LF then ends an empty line.
        QTest::newRow("CR CR LF") << QByteArray("1\r\r\n0") << two;
        QTest::newRow("CR then a line cut early")
            << QByteArray("1\r0101\r\n1") << Rows{padded("1"), padded("0101"), padded("1")};
        QTest::newRow("last line without end") << QByteArray("1\r\n0") << two;
        QTest::newRow("empty file") << QByteArray() << Rows{};
        QTest::newRow("only line ends") << QByteArray("\r\n\n\r\r") << Rows{};
        QTest::newRow("single line") << QByteArray("1") << one;
        // The mark's three bytes stand before the first 1, so that line starts with neither 0 nor
        // 1 and is ignored like other unknown text. The literal is split in two because the digits
        // would otherwise be read as part of the last hex escape.
        QTest::newRow("UTF-8 BOM loses the first line") << QByteArray("\xEF\xBB\xBF"
                                                                      "1111\r\n0\r\n1\r\n")
                                                        << Rows{padded("0"), padded("1")};
    }
    void lineEnds()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(Rows, rows);
        QCOMPARE(rowsOf(parseLtp(bytes).rows), rows);

        // The same lines whichever way the bytes are cut into pieces.
        for (qsizetype cut = 0; cut <= bytes.size(); ++cut) {
            // The cut runs from 0 to the full size, so either piece may be empty. A cut inside a
            // line needs the parser to keep the unfinished part: "1\r0101\r\n1" cut at 4 gives
            // "01" at the end of one piece and "01" at the start of the next, and they must join
            // to one row.
            LtpParser parser;
            parser.feed(QByteArrayView(bytes).first(cut));
            parser.feed(QByteArrayView(bytes).sliced(cut));
            QVERIFY2(rowsOf(parser.finish().rows) == rows, qPrintable(QString("cut at %1").arg(cut)));
        }
        // With one byte to a call, a line is spread over many calls, not just two.
        LtpParser bytewise;
        for (char c : bytes)
            bytewise.feed(QByteArrayView(&c, 1));
        QCOMPARE(rowsOf(bytewise.finish().rows), rows);
    }

    void largeFileWithCrLfAcrossReadPieces()
    {
        // The reader takes 1 MiB at a time: put a CR at the last byte of the
        // first piece and its LF at the first byte of the next.
        QByteArray text = QByteArray(15, 'x') + "\r\n";
        RowStore rows;
        // 40000 needs only 16 binary digits, so each row is filled to exactly 32 characters and
        // takes 34 bytes with its CR LF. The position checked below depends on that width.
        for (int r = 0; r < 40000; ++r)
            rows.append(QByteArray::number(r, 2).rightJustified(32, '1'));
        text += ltpText(rows, {5, 6, 7});
        // The ignored first line takes 17 bytes and 30839 whole rows take 1,048,526. The next
        // row's CR comes 32 bytes later, at 1,048,575, the last byte of the first MiB. Changing
        // the first line or the row width moves it, and this check then fails.
        QCOMPARE(text.at(1024 * 1024 - 1), '\r');
        QTemporaryDir dir;
        const QString path = dir.filePath("large.LTP");
        writeBytes(path, text);
        const LtpContent c = readLtpFile(path);
        QCOMPARE(rowsOf(c.rows), rowsOf(rows));
        QCOMPARE(c.settings.size(), size_t(3));
    }

    void patternLines_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QByteArray>("row");
        QTest::newRow("one character") << QByteArray("1") << QByteArray("1") + QByteArray(31, '0');
        // 32 is the least width of a row, not the greatest: longer lines keep every character.
        QTest::newRow("42 characters") << QByteArray(42, '1') << QByteArray(42, '1');
        QTest::newRow("letters kept") << QByteArray("1abc") << QByteArray("1abc") + QByteArray(28, '0');
        QTest::newRow("starts with 0") << QByteArray("0111") << QByteArray("0111") + QByteArray(28, '0');
        // The first character alone decides that a line is a pattern line; what follows is kept as
        // it stands.
        QTest::newRow("digits beyond 1") << QByteArray("19") << QByteArray("19") + QByteArray(30, '0');
        QTest::newRow("long with blanks")
            << QByteArray("1") + QByteArray(40, ' ') + "x" << QByteArray("1") + QByteArray(40, ' ') + "x";
    }
    void patternLines()
    {
        QFETCH(QByteArray, line);
        QFETCH(QByteArray, row);
        // The line in front starts with a letter and gives no row, so exactly one row must come
        // out.
        const LtpContent c = parseLtp("ignored\r\n" + line + "\r\n");
        QCOMPARE(rowsOf(c.rows), Rows{row});
    }

    void ignoredLines()
    {
        // A setting needs '*', the exact key and '=' with nothing between them, so a blank, a tab
        // or another case makes the line unknown. "*Other=x" shows that the value of an unknown
        // key is not converted: x would be refused as a number.
        const LtpContent c = parseLtp(" 1111\r\n2\r\n*Start\r\n*start=5\r\n*Start =5\r\n* Start=5\r\n"
                                      "*Speed\t=5\r\n*Other=x\r\nStart=5\r\n\r\n#1\r\n");
        QVERIFY(c.rows.isEmpty());
        QVERIFY(c.settings.empty());
    }

    // For refused texts the value column is only a filler; conversion() checks the message
    // instead.
    void conversion_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("value");
        QTest::newRow("leading blanks") << QByteArray("  5") << true << 5;
        QTest::newRow("trailing blank") << QByteArray("5 ") << false << 0;
        QTest::newRow("empty") << QByteArray("") << false << 0;
        QTest::newRow("holds =") << QByteArray("a=b") << false << 0;
        QTest::newRow("holds = after digits") << QByteArray("5=5") << false << 0;
        QTest::newRow("tab is no blank") << QByteArray("\t5") << false << 0;
        QTest::newRow("hex") << QByteArray("$1F") << true << 31;
        QTest::newRow("hex lower case") << QByteArray("$ff") << true << 255;
        // Hex digits fill the 32 bits of an int directly, so eight F give -1 and $80000000 gives
        // the smallest int.
        QTest::newRow("hex all F is -1") << QByteArray("$FFFFFFFF") << true << -1;
        QTest::newRow("hex 80000000") << QByteArray("$80000000") << true << int(0x80000000u);
        // The 1 would need a 33rd bit. The number of digits is not what counts, as the twelve
        // digits of the next row show.
        QTest::newRow("hex too big") << QByteArray("$100000000") << false << 0;
        QTest::newRow("hex leading zeros") << QByteArray("$000000000001") << true << 1;
        QTest::newRow("hex no digits") << QByteArray("$") << false << 0;
        QTest::newRow("signed hex") << QByteArray("-$1") << false << 0;
        QTest::newRow("hex with sign inside") << QByteArray("$-1") << false << 0;
        QTest::newRow("1000") << QByteArray("1000") << true << 1000;
        QTest::newRow("-3") << QByteArray("-3") << true << -3;
        QTest::newRow("plus") << QByteArray("+7") << true << 7;
        QTest::newRow("blank then sign") << QByteArray(" -5") << true << -5;
        QTest::newRow("sign then blank") << QByteArray("- 5") << false << 0;
        QTest::newRow("sign only") << QByteArray("-") << false << 0;
        QTest::newRow("two signs") << QByteArray("--5") << false << 0;
        QTest::newRow("largest") << QByteArray("2147483647") << true << 2147483647;
        QTest::newRow("2147483648") << QByteArray("2147483648") << false << 0;
        QTest::newRow("smallest") << QByteArray("-2147483647") << true << -2147483647;
        // Decimal values end at 2147483647 on both sides of zero, so this one is refused although
        // an int could hold it and $80000000 yields it.
        QTest::newRow("-2147483648") << QByteArray("-2147483648") << false << 0;
        QTest::newRow("many digits") << QByteArray("99999999999999999999999") << false << 0;
        QTest::newRow("leading zeros") << QByteArray("000000000000000000000012") << true << 12;
        QTest::newRow("decimal point") << QByteArray("1.5") << false << 0;
        QTest::newRow("0x prefix") << QByteArray("0x1F") << false << 0;
    }
    void conversion()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, valid);
        QFETCH(int, value);
        if (valid) {
            QCOMPARE(ltpIntegerValue(text), value);
            return;
        }
        const QString msg = errorOf([&] { ltpIntegerValue(text); });
        // The message quotes the text unchanged, blanks included.
        QCOMPARE(msg, QStringLiteral("'%1' is not a valid integer value").arg(QString::fromLatin1(text)));
    }

    void settingsAppliedInFileOrder_data()
    {
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("stop");
        QTest::addColumn<int>("speed");
        QTest::newRow("all three") << QByteArray("*Start=3\r\n*Stop=9\r\n*Speed=250\r\n") << 3 << 9 << 250;
        // Settings that a file does not name keep the values of buildDefault(): start 1, stop 1,
        // speed 700.
        QTest::newRow("later line wins") << QByteArray("*Start=3\r\n*Start=4\r\n") << 4 << 1 << 700;
        QTest::newRow("stop 0 gives 1") << QByteArray("*Stop=0") << 1 << 1 << 700;
        // Row numbers are brought into the range 1 to 9999999, not refused. The number of rows
        // sets no limit: the next case keeps stop 50 with two rows.
        QTest::newRow("row beyond range") << QByteArray("*Start=10000000") << 9999999 << 1 << 700;
        QTest::newRow("row beyond the pattern") << QByteArray("*Stop=50") << 1 << 50 << 700;
        // Speeds are brought into the range 0 to 800 in the same way.
        QTest::newRow("speed 1000 gives 800") << QByteArray("*Speed=1000") << 1 << 1 << 800;
        QTest::newRow("speed -3 gives 0") << QByteArray("*Speed=-3") << 1 << 1 << 0;
        QTest::newRow("speed $1F") << QByteArray("*Speed=$1F") << 1 << 1 << 31;
        QTest::newRow("blank before value") << QByteArray("*Start= 5") << 5 << 1 << 700;
        QTest::newRow("key in other case") << QByteArray("*start=5\r\n*SPEED=5") << 1 << 1 << 700;
        QTest::newRow("blank before =") << QByteArray("*Start =5") << 1 << 1 << 700;
        QTest::newRow("other keys ignored, bad values too") << QByteArray("*Foo=x\r\n*Speed=5") << 1 << 1 << 5;
    }
    void settingsAppliedInFileOrder()
    {
        QFETCH(QByteArray, settings);
        QFETCH(int, start);
        QFETCH(int, stop);
        QFETCH(int, speed);
        Pattern p;
        p.buildDefault();
        // The settings stand between the two pattern lines, so the row check below also shows that
        // they do not disturb the collecting of rows.
        applyLtpContent(p, parseLtp("1\r\n" + settings + "\r\n0\r\n"), [] {});
        QCOMPARE(p.startRow(), start);
        QCOMPARE(p.stopRow(), stop);
        QCOMPARE(p.speed(), speed);
        QCOMPARE(rowsOf(p.rows()), (Rows{padded("1"), padded("0")}));
        // Loading changes values through the pattern, yet it must end up unmodified, since it now
        // matches the file.
        QVERIFY(!p.modified());
    }

    void applyRunsChangeHandlingThenReplacesRows()
    {
        Pattern p;
        p.buildDefault();
        // As the window does while the stop row's control has the focus.
        connect(&p, &Pattern::stopRowChanged, this, [&] { p.pinStop(); });
        QStringList events;
        connect(&p, &Pattern::startRowChanged, this, [&](int v) { events << QString("start %1").arg(v); });
        connect(&p, &Pattern::stopRowChanged, this, [&](int v) { events << QString("stop %1").arg(v); });
        connect(&p, &Pattern::rowCountChanged, this, [&](int n) { events << QString("rows %1").arg(n); });
        // Starts as true, so that the check below also fails if the handling is never called.
        bool modifiedAtSpeedHandling = true;
        auto speedHandling = [&] {
            events << QString("speed handling %1").arg(p.speed());
            modifiedAtSpeedHandling = p.modified();
        };
        // The speed is already 700: the handling runs all the same.
        applyLtpContent(p, parseLtp("*Speed=700\r\n1\r\n*Stop=4\r\n0\r\n1\r\n*Start=1\r\n*Start=2\r\n"), speedHandling);
        // Settings take effect in file order and the rows come last, although their lines are
        // mixed in the text. "*Start=1" leaves no entry because the start row is 1 already; only
        // the change to 2 is reported.
        QCOMPARE(events, (QStringList{"speed handling 700", "stop 4", "start 2", "rows 3"}));
        QVERIFY(!modifiedAtSpeedHandling); // nothing had changed yet
        QVERIFY(p.stopPinned());           // the stop row changed while its control had the focus
        QVERIFY(!p.modified());
    }

    void badValueIsRefusedWhole()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("bad.LTP");
        // "*Start=5" is good and comes first, but the blank after the second 5 makes the stop
        // value invalid. The error leaves readLtpFile() before any content is returned, so a
        // caller has nothing to apply and its pattern keeps its old values.
        writeBytes(path, "1\r\n0\r\n*Start=5\r\n*Stop=5 \r\n*Speed=3\r\n");
        QCOMPARE(errorOf([&] { readLtpFile(path); }), QStringLiteral("'5 ' is not a valid integer value"));
    }

    void filesWithTooFewPatternLines_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<Rows>("rows"); // empty: refused
        QTest::newRow("empty file") << QByteArray() << Rows{};
        QTest::newRow("settings only") << QByteArray("*Start=2\r\n*Speed=5\r\n") << Rows{};
        // readLtpFile() adds a row of zeros to make two. parseLtp() does not: its "single line"
        // case above gives one row.
        QTest::newRow("one pattern line") << QByteArray("0101\r\n*Speed=5\r\n") << Rows{padded("0101"), zeros()};
        // The added row has 32 characters, whatever the length of the first.
        QTest::newRow("one long pattern line") << QByteArray(40, '1') << Rows{QByteArray(40, '1'), zeros()};
    }
    void filesWithTooFewPatternLines()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(Rows, rows);
        QTemporaryDir dir;
        const QString path = dir.filePath("few.LTP");
        writeBytes(path, bytes);
        // No rows expected means that the file must be refused. parseLtp() accepts the same empty
        // input, so this refusal belongs to reading a file.
        if (rows.isEmpty()) {
            const QString msg = errorOf([&] { readLtpFile(path); });
            QVERIFY2(msg.contains(path) && msg.contains("no pattern line"), qPrintable(msg));
            return;
        }
        QCOMPARE(rowsOf(readLtpFile(path).rows), rows);
    }

    void cannotOpen_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("missing file") << QStringLiteral("missing.LTP");
        // An empty name makes cannotOpen() use the temporary folder itself as the path.
        QTest::newRow("a folder") << QString();
    }
    void cannotOpen()
    {
        QFETCH(QString, name);
        QTemporaryDir dir;
        const QString path = name.isEmpty() ? dir.path() : dir.filePath(name);
        QCOMPARE(errorOf([&] { readLtpFile(path); }), QStringLiteral("Cannot open file %1").arg(path));
    }

    // Only values that loading leaves alone come back equal: at least two rows of at least 32
    // characters, each starting with 0 or 1, and settings inside the pattern's ranges.
    void roundTrip_data()
    {
        QTest::addColumn<Rows>("rows");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("stop");
        QTest::addColumn<int>("speed");
        QTest::newRow("new window") << Rows{ones(), zeros()} << 1 << 1 << 700;
        QTest::newRow("drawn") << Rows{padded("1101"), padded("1"), padded("01"), zeros()} << 2 << 3 << 0;
        // Long rows and characters other than 0 and 1 must survive a save, with the start row and
        // the speed at their upper limits.
        QTest::newRow("from an earlier file")
            << Rows{QByteArray(42, '1'), padded("19x"), QByteArray(33, '0')} << 9999999 << 1 << 800;
        QTest::newRow("settings beyond the rows") << Rows{ones(), zeros()} << 17 << 4711 << 31;
    }
    void roundTrip()
    {
        QFETCH(Rows, rows);
        QFETCH(int, start);
        QFETCH(int, stop);
        QFETCH(int, speed);
        QTemporaryDir dir;
        const QString path = dir.filePath("round.LTP");
        saveLtpFile(path, storeOf(rows), {start, stop, speed});
        Pattern p;
        p.buildDefault();
        applyLtpContent(p, readLtpFile(path), [] {});
        QCOMPARE(rowsOf(p.rows()), rows);
        QCOMPARE(p.startRow(), start);
        QCOMPARE(p.stopRow(), stop);
        QCOMPARE(p.speed(), speed);
    }

    void loadThenSaveNormalises()
    {
        const LtpContent c = parseLtp("*Speed=5\n1\r  ignored\r\n\n0" + QByteArray(35, '1') + "\r*Start=2");
        // The settings come from the caller, not from the parsed content. The writer puts them
        // after the rows in the fixed order start, stop, speed, wherever they stood in the file
        // read, and ends every line with CR LF. The 36-character row stays whole.
        const QByteArray text = ltpText(c.rows, {2, 1, 5});
        QCOMPARE(text, padded("1") + "\r\n0" + QByteArray(35, '1') + "\r\n*Start=2\r\n*Stop=1\r\n*Speed=5\r\n");
    }

    void negativeNumbersAreWrittenPlainly()
    {
        // The writer does not bring numbers into range; that happens when they are applied to a
        // pattern, where a stop of 0 becomes 1.
        const QByteArray text = ltpText(storeOf({ones(), zeros()}), {-12, 0, 800});
        QVERIFY(text.endsWith("*Start=-12\r\n*Stop=0\r\n*Speed=800\r\n"));
    }

    void saveReplacesAndKeepsPermissions()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("kept.LTP");
        writeBytes(path, "old contents");
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
        // Read back after setting, so the comparison is with what the file system really stored.
        const QFile::Permissions before = QFile::permissions(path);
        saveLtpFile(path, storeOf({ones(), zeros()}), {1, 1, 700});
        QCOMPARE(readBytes(path).size(), 99);
        QCOMPARE(QFile::permissions(path), before);
        // Hidden files are listed too, so a temporary file left behind by the save would show up
        // here.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"kept.LTP"});
    }

    void saveIntoMissingFolder()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("no/such/folder/x.LTP");
        // The missing folders are not created, and the message names the whole path asked for.
        QCOMPARE(errorOf([&] {
                     saveLtpFile(path, storeOf({ones(), zeros()}), {1, 1, 700});
                 }),
                 QStringLiteral("Cannot create file %1").arg(path));
        QVERIFY(!QFile::exists(path));
    }

    void failedSaveLeavesOldFileWhole_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("message"); // %1: the path
        // Cutting off the write partway takes the place of a disk that fills up.
        QTest::newRow("full disk") << "full"
                                   << "Stream write error";
        // The folder stays writable, so putting a new file in place of the old one would be
        // possible; the save must still respect the old file's own permissions.
        QTest::newRow("read-only file") << "file"
                                        << "Cannot create file %1";
    }
    void failedSaveLeavesOldFileWhole()
    {
        QFETCH(QString, how);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString path = dir.filePath("old.LTP");
        const QByteArray old = "1111\r\n0000\r\n*Start=1\r\n*Stop=1\r\n*Speed=700\r\n";
        writeBytes(path, old);
        // At 32 digits and CR LF to a line, 20000 rows come to 680,000 bytes, about ten times the
        // 65,536 allowed below. The write therefore fails after it has begun.
        RowStore big;
        for (int i = 0; i < 20000; ++i)
            big.appendZeros();

        QString msg;
        if (how == "full") {
            // The limit lives only in this block, so it is gone before the old file is read back.
            FileSizeLimit limit(64 * 1024);
            if (!limit.ok())
                QSKIP("cannot limit the size of written files here");
            msg = errorOf([&] { saveLtpFile(path, big, {1, 1, 700}); });
        } else {
            QFile::setPermissions(path, QFile::ReadOwner);
            // Permissions do not stop every user, and where the file is still writable the save
            // would rightly succeed.
            if (QFileInfo(path).isWritable())
                QSKIP("this user may write where permissions say no (root?)");
            msg = errorOf([&] { saveLtpFile(path, big, {1, 1, 700}); });
        }
        // arg() warns about a text without a place marker, so the path is filled in only where
        // there is one.
        QCOMPARE(msg, message.contains("%1") ? message.arg(path) : message);
        // The old bytes must be intact and, by the next check, no partly written file may remain
        // beside them.
        QCOMPARE(readBytes(path), old);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"old.LTP"});
    }
};

// Runs with a QCoreApplication and no GUI, so no display is needed.
QTEST_GUILESS_MAIN(TestLtpFile)
#include "tst_ltp_file.moc"
