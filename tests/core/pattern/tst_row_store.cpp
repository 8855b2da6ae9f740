// SPDX-License-Identifier: GPL-3.0-or-later
// The compact row store: padding, long rows, and rows across chunk boundaries.
#include "row_store.h"

#include <QTest>

using namespace rivelta;

// Checks how RowStore keeps rows of at least 32 characters: shorter ones are padded with '0',
// longer ones keep a tail. Small stores test reading, replacing and changing single characters;
// large ones place rows around multiples of 4096, where a chunk boundary could misplace them.
// Inserting and taking are compared with a plain list that goes through the same insertion.
class TestRowStore : public QObject
{
    Q_OBJECT
private slots:
    void shortRowsArePaddedWithZeros();
    void longRowsKeepTheirTail();
    void setReplacesTheTail();
    void rowsAcrossChunkBoundaries();
    void charactersOutsideARow();
    void insertAndTakeAcrossChunks_data();
    void insertAndTakeAcrossChunks();
};

void TestRowStore::shortRowsArePaddedWithZeros()
{
    RowStore s;
    s.append("1ab");
    s.append(QByteArray());
    QCOMPARE(s.row(0), QByteArray("1ab") + QByteArray(29, '0'));
    QCOMPARE(s.row(1), QByteArray(32, '0'));
    QCOMPARE(s.length(0), 32);
}

void TestRowStore::longRowsKeepTheirTail()
{
    RowStore s;
    const QByteArray longRow = QByteArray(32, '1') + "0123456789";
    s.append(longRow);
    QCOMPARE(s.row(0), longRow);
    QCOMPARE(s.length(0), 42);
    // Characters count from 1, so 33 is the first of the tail and 42 the last. Position 40 below
    // is the eighth of the tail, where '7' becomes 'x'.
    QCOMPARE(s.at(0, 33), '0');
    QCOMPARE(s.at(0, 42), '9');
    s.setChar(0, 40, 'x');
    QCOMPARE(s.row(0), QByteArray(32, '1') + "0123456x89");
}

void TestRowStore::setReplacesTheTail()
{
    RowStore s;
    s.append(QByteArray(40, '1'));
    // The old tail of 8 characters must go when a short row takes its place, or the row would
    // still read as 40 long.
    s.set(0, "0");
    QCOMPARE(s.row(0), QByteArray(32, '0'));
    s.set(0, QByteArray(35, '7'));
    QCOMPARE(s.row(0), QByteArray(35, '7'));
}

void TestRowStore::rowsAcrossChunkBoundaries()
{
    RowStore s;
    // 12295 rows: three full runs of 4096 and seven rows more.
    const int n = 3 * 4096 + 7;
    // The filler is '.' because with '0' the rows for 1 and 10 would look the same.
    for (int r = 0; r < n; ++r)
        s.append(QByteArray::number(r).leftJustified(32, '.') + (r % 1000 == 0 ? "tail" : ""));
    QCOMPARE(s.size(), n);
    // These are the rows on both sides of each boundary, plus the first and the last. Only row 0
    // among them has a tail.
    for (int r : {0, 4095, 4096, 8191, 8192, 12288, n - 1}) {
        QByteArray expected = QByteArray::number(r).leftJustified(32, '.');
        if (r % 1000 == 0)
            expected += "tail";
        QCOMPARE(s.row(r), expected);
    }
    s.appendZeros();
    QCOMPARE(s.row(n), QByteArray(32, '0'));
    s.clear();
    QCOMPARE(s.size(), 0);
    QVERIFY(s.isEmpty());
}

void TestRowStore::charactersOutsideARow()
{
    RowStore s;
    s.append(QByteArray(32, '1'));
    QCOMPARE(s.at(0, 0), '\0');
    QCOMPARE(s.at(0, 33), '\0');
    s.setChar(0, 33, 'x'); // no such character: nothing happens
    QCOMPARE(s.row(0), QByteArray(32, '1'));
}

// Rows named by their index, every 1000th with a tail, so that a row in the
// wrong place or a tail left behind shows.
QByteArray numbered(int r, const char *tag)
{
    // The tag and 31 characters make 32, so "tail" starts right after the fixed part. The tag
    // tells stored rows from inserted ones with the same number.
    return QByteArray(tag) + QByteArray::number(r).leftJustified(31, '.') + (r % 1000 == 0 ? "tail" : "");
}

void TestRowStore::insertAndTakeAcrossChunks_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("pos");
    QTest::addColumn<int>("count");
    QTest::newRow("at the top, many chunks") << 3 * 4096 + 5 << 0 << 4100;
    QTest::newRow("one row mid-chunk") << 5000 << 2000 << 1;
    // The inserted rows take places 4095 to 8192: the last of the first run, the whole second run
    // and the first of the third.
    QTest::newRow("from a chunk's end into the next") << 9000 << 4095 << 4098;
    // A position equal to the size is allowed and appends.
    QTest::newRow("at the end") << 4096 << 4096 << 3;
    QTest::newRow("a few rows into a small store") << 3 << 1 << 2;
}

void TestRowStore::insertAndTakeAcrossChunks()
{
    QFETCH(int, size);
    QFETCH(int, pos);
    QFETCH(int, count);
    RowStore s;
    RowStore extra;
    QList<QByteArray> model;
    for (int r = 0; r < size; ++r) {
        s.append(numbered(r, "a"));
        model << numbered(r, "a");
    }
    for (int r = 0; r < count; ++r)
        extra.append(numbered(r, "b"));

    s.insert(pos, extra);
    for (int r = 0; r < count; ++r)
        model.insert(pos + r, numbered(r, "b"));
    QCOMPARE(s.size(), int(model.size()));
    for (int r = 0; r < s.size(); ++r)
        QCOMPARE(s.row(r), model[r]);

    // Taking out the same range must give back the inserted rows and leave the store as it was
    // before, tails included.
    const RowStore taken = s.take(pos, count);
    QCOMPARE(taken.size(), count);
    for (int r = 0; r < count; ++r)
        QCOMPARE(taken.row(r), numbered(r, "b"));
    QCOMPARE(s.size(), size);
    for (int r = 0; r < size; ++r)
        QCOMPARE(s.row(r), numbered(r, "a"));
    s.appendZeros(); // appending still works after a shrink
    // This index held another row before the take, so the zeros also show that nothing of it was
    // left behind.
    QCOMPARE(s.row(size), QByteArray(32, '0'));
}

QTEST_GUILESS_MAIN(TestRowStore)
#include "tst_row_store.moc"
