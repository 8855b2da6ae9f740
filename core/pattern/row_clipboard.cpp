// SPDX-License-Identifier: GPL-3.0-or-later
#include "row_clipboard.h"

#include "error.h"
#include "ltp_reader.h"
#include "ltp_writer.h"

namespace rivelta {
namespace {

// Turns a run of rows into text and text back into rows. On the way in, the text loses the blanks
// at its line ends, is parsed in one piece and then checked. The rows are handed over only after
// the last check, so a refused paste throws before the caller gets any of them.
bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}
bool isLineEnd(char c)
{
    return c == '\r' || c == '\n';
}

// The text without the blanks before each line end.
QByteArray withoutTrailingBlanks(QByteArrayView text)
{
    QByteArray out;
    out.reserve(text.size());
    qsizetype blanks = 0; // held back until a character other than a line end follows
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (isBlank(c)) {
            ++blanks;
            continue;
        }
        // Blanks inside a line are copied from the source once something follows them: in "01",
        // blank, tab, "1" the last digit is at i = 4 with two held back, so they are taken from
        // offset 2. Before a line end they are skipped.
        if (!isLineEnd(c) && blanks > 0)
            out.append(text.data() + i - blanks, blanks);
        blanks = 0;
        out.append(c);
    }
    return out;
}

// The first character of row r that is no digit, or '\0' when all are.
char firstNonDigit(const RowStore &rows, int r)
{
    for (int k = 1; k <= rows.length(r); ++k) {
        const char c = rows.at(r, k);
        if (c < '0' || c > '9')
            return c;
    }
    return '\0';
}

} // namespace

QByteArray clipboardText(const RowStore &rows, int first, int count)
{
    return ltpRowText(rows, first, count);
}

RowStore rowsFromClipboardText(QByteArrayView text, int rowsNow)
{
    // firstNonDigit answers '\0' for a row of digits alone, so a zero byte inside a row would go
    // unnoticed there; it has to be refused before parsing.
    if (text.contains('\0'))
        throw Error(QStringLiteral("The clipboard holds a zero byte: it holds no rows of steps"));
    LtpParser parser(QString(), LtpLines::RowsOnly);
    parser.feed(withoutTrailingBlanks(text));
    LtpContent content = parser.finish();
    if (content.firstOtherLine > 0)
        throw Error(QStringLiteral("Line %1 of the clipboard is no row of steps: a row begins with 0 or 1")
                        .arg(content.firstOtherLine));
    if (content.rows.isEmpty())
        throw Error(QStringLiteral("The clipboard holds no rows of steps"));
    for (int r = 0; r < content.rows.size(); ++r) {
        if (const char c = firstNonDigit(content.rows, r))
            throw Error(QStringLiteral("Row %1 of the clipboard holds \"%2\": a row holds only the digits 0 to 9")
                            .arg(r + 1)
                            .arg(QString::fromLatin1(&c, 1)));
    }
    // The sum is taken in 64 bits so that it cannot overflow int.
    if (qint64(rowsNow) + content.rows.size() > kMaxLtpRows)
        throw Error(QStringLiteral("Pasting %1 rows would make the pattern longer than 10,000,001 rows")
                        .arg(content.rows.size()));
    return std::move(content.rows);
}

} // namespace rivelta
