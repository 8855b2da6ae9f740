// The compact row store: padding, long rows, and rows across chunk boundaries.
#include "row_store.h"

#include <QTest>

using namespace rivelta;

// Rows are numbered from 0 but characters within a row from 1, and a row never gets shorter than
// 32 characters; what goes beyond that is its tail.
class TestRowStore : public QObject
{
    Q_OBJECT
private slots:
    void shortRowsArePaddedWithZeros();
    void longRowsKeepTheirTail();
    void setReplacesTheTail();
    void rowsAcrossChunkBoundaries();
    void charactersOutsideARow();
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
    // Position 33 is the first character of the tail, and 42 the last.
    QCOMPARE(s.at(0, 33), '0');
    QCOMPARE(s.at(0, 42), '9');
    // Position 40 is the tail's eighth character, the '7'.
    s.setChar(0, 40, 'x');
    QCOMPARE(s.row(0), QByteArray(32, '1') + "0123456x89");
}

void TestRowStore::setReplacesTheTail()
{
    RowStore s;
    s.append(QByteArray(40, '1'));
    // The old row had a tail of 8, which must vanish rather than show behind the new padded row.
    s.set(0, "0");
    QCOMPARE(s.row(0), QByteArray(32, '0'));
    s.set(0, QByteArray(35, '7'));
    QCOMPARE(s.row(0), QByteArray(35, '7'));
}

void TestRowStore::rowsAcrossChunkBoundaries()
{
    RowStore s;
    // 12295 rows fill three runs of 4096 and start a fourth; the rows read back lie on both sides
    // of the joins.
    const int n = 3 * 4096 + 7;
    for (int r = 0; r < n; ++r)
        s.append(QByteArray::number(r).leftJustified(32, '.') + (r % 1000 == 0 ? "tail" : ""));
    QCOMPARE(s.size(), n);
    for (int r : {0, 4095, 4096, 8191, 8192, 12288, n - 1}) {
        QByteArray expected = QByteArray::number(r).leftJustified(32, '.');
        // Of the rows checked, row 0 alone has a tail, so the others show that no tail turns up on
        // a wrong row.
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
    // Position 0 lies before the first character, so it reads as a null character just as 33 does.
    QCOMPARE(s.at(0, 0), '\0');
    QCOMPARE(s.at(0, 33), '\0');
    s.setChar(0, 33, 'x'); // no such character: nothing happens
    QCOMPARE(s.row(0), QByteArray(32, '1'));
}

QTEST_GUILESS_MAIN(TestRowStore)
#include "tst_row_store.moc"
