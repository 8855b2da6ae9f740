// SPDX-License-Identifier: GPL-3.0-or-later
// Rows as clipboard text: what a text editor's kind of text makes of them,
// and what is refused with a reason.
#include "error.h"
#include "row_clipboard.h"

#include <QTest>

using namespace rivelta;

namespace {
using Rows = QList<QByteArray>;
// Converts rows to clipboard text and back, and compares the result with rows filled up with '0'
// to 32 characters. Text that is accepted comes back as a RowStore; text that is refused must
// throw an Error whose message gives the reason and, where one line is at fault, its number
// counted from 1. The second argument of rowsFromClipboardText is the number of rows the pattern
// has now, which counts towards the longest length allowed.
QByteArray step(const char *head)
{
    return QByteArray(head).leftJustified(32, '0');
}
} // namespace

class TestRowClipboard : public QObject
{
    Q_OBJECT
private slots:
    void roundTrip();
    void accepted_data();
    void accepted();
    void refused_data();
    void refused();
};

void TestRowClipboard::roundTrip()
{
    RowStore rows;
    rows.append(QByteArray(32, '1'));
    rows.append(step("0123456789"));
    rows.append(QByteArray(32, '0') + "99"); // a long row keeps its tail
    // Row 0 is left out of the copy. Each copied row ends in CR LF, the last one too, and the row
    // of 34 characters is written whole.
    const QByteArray text = clipboardText(rows, 1, 2);
    QCOMPARE(text, step("0123456789") + "\r\n" + QByteArray(32, '0') + "99\r\n");
    const RowStore back = rowsFromClipboardText(text, 10);
    QCOMPARE(back.size(), 2);
    QCOMPARE(back.row(0), rows.row(1));
    QCOMPARE(back.row(1), rows.row(2));
}

void TestRowClipboard::accepted_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<Rows>("rows");
    QTest::newRow("LF line ends, no end on the last line") << QByteArray("1\n01") << Rows{step("1"), step("01")};
    QTest::newRow("lone CR line ends") << QByteArray("1\r01\r") << Rows{step("1"), step("01")};
    QTest::newRow("trailing blanks and tabs dropped") << QByteArray("101  \t\r\n0 \n") << Rows{step("101"), step("0")};
    QTest::newRow("fewer than 32 characters are padded") << QByteArray("11") << Rows{step("11")};
    QTest::newRow("more than 32 characters are kept") << QByteArray(40, '1') << Rows{QByteArray(40, '1')};
    // Both a bare LF and a CR LF on a line of their own count as empty and give no row.
    QTest::newRow("empty lines are skipped") << QByteArray("1\n\n\r\n0\n") << Rows{step("1"), step("0")};
    QTest::newRow("levels") << QByteArray("0123456789") << Rows{step("0123456789")};
}

void TestRowClipboard::accepted()
{
    QFETCH(QByteArray, text);
    QFETCH(Rows, rows);
    const RowStore got = rowsFromClipboardText(text, 2);
    Rows out;
    for (int r = 0; r < got.size(); ++r)
        out << got.row(r);
    QCOMPARE(out, rows);
}

void TestRowClipboard::refused_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("rowsNow");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty") << QByteArray() << 2 << "The clipboard holds no rows of steps";
    // Trailing blanks are dropped first, which leaves these lines empty, so the message is the
    // same as for no text.
    QTest::newRow("only blanks") << QByteArray("  \n\t\n") << 2 << "The clipboard holds no rows of steps";
    QTest::newRow("prose") << QByteArray("0101\nhello\n") << 2
                           << "Line 2 of the clipboard is no row of steps: a row begins with 0 or 1";
    QTest::newRow("a setting line is no row") << QByteArray("*Start=5\r\n1\r\n") << 2
                                              << "Line 1 of the clipboard is no row of steps: a row begins with 0 or 1";
    // Only trailing blanks are forgiven. A row must begin with 0 or 1, although the digits 2 to 9
    // may follow.
    QTest::newRow("a leading blank") << QByteArray(" 1010") << 2
                                     << "Line 1 of the clipboard is no row of steps: a row begins with 0 or 1";
    QTest::newRow("blanks between steps")
        << QByteArray("1\n1 0 1") << 2 << "Row 2 of the clipboard holds \" \": a row holds only the digits 0 to 9";
    QTest::newRow("a letter in a long row's tail")
        << QByteArray(32, '0') + "1x" << 2 << "Row 1 of the clipboard holds \"x\": a row holds only the digits 0 to 9";
    // The length 3 is given because the text would otherwise end at the zero byte. The literal is
    // split because "\01" in one piece would be a single octal escape.
    QTest::newRow("a zero byte") << QByteArray("1\0"
                                               "1",
                                               3)
                                 << 2 << "The clipboard holds a zero byte: it holds no rows of steps";
    // 10,000,000 rows and 2 more make 10,000,002, one past the limit.
    QTest::newRow("past the longest pattern")
        << QByteArray("1\n1\n") << 10'000'000 << "Pasting 2 rows would make the pattern longer than 10,000,001 rows";
}

void TestRowClipboard::refused()
{
    QFETCH(QByteArray, text);
    QFETCH(int, rowsNow);
    QFETCH(QString, message);
    try {
        rowsFromClipboardText(text, rowsNow);
        // Reached only when the text was accepted without an error, which would otherwise pass
        // unnoticed.
        QFAIL("accepted");
    } catch (const Error &e) {
        QCOMPARE(e.message(), message);
    }
}

QTEST_GUILESS_MAIN(TestRowClipboard)
#include "tst_row_clipboard.moc"
