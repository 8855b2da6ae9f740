/*
 * Checks a freshly built pattern's rows and playback settings, then that switching on a cell in
 * its last row makes the pattern grow by a new row of zeros.
 */
#include "pattern.h"

#include <QSignalSpy>
#include <QTest>

using namespace rivelta;

class TestPattern : public QObject
{
    Q_OBJECT
private slots:
    void newWindowHoldsTwoRows()
    {
        Pattern p;
        p.buildDefault();
        QCOMPARE(p.rowCount(), 2);
        QCOMPARE(p.row(0), QByteArray(32, '1'));
        QCOMPARE(p.row(1), QByteArray(32, '0'));
        QCOMPARE(p.startRow(), 1);
        QCOMPARE(p.stopRow(), 1);
        QCOMPARE(p.speed(), 700);
        QCOMPARE(p.playPosition(), 1);
        QVERIFY(!p.modified());
        QVERIFY(!p.stopPinned());
    }

    void selectingTheTrailingRowTogglesAndAppends()
    {
        Pattern p;
        p.buildDefault();
        QSignalSpy appended(&p, &Pattern::rowAppended);
        p.selectCell(1, 5);
        // Columns count from 0 here: five zeros come before the cell that was switched on.
        QCOMPARE(p.row(1), QByteArray(5, '0') + '1' + QByteArray(26, '0'));
        QCOMPARE(p.rowCount(), 3);
        QCOMPARE(p.row(2), QByteArray(32, '0'));
        // The stop row stays at 1 although row 2 now exists.
        QCOMPARE(p.stopRow(), 1);
        QVERIFY(p.modified());
        QCOMPARE(appended.count(), 1);
    }
};

QTEST_GUILESS_MAIN(TestPattern)
#include "tst_pattern.moc"
