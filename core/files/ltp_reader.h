// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reading a Lite Pattern file's bytes into a parsed result. Nothing is applied
// here, so that a caller can refuse the whole file before changing anything.
#include "row_store.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <vector>

namespace rivelta {

struct LtpSetting
{
    enum class Key { Start, Stop, Speed };
    Key key;
    int value; // converted, not yet clamped: the pattern clamps on setting
};

struct LtpContent
{
    RowStore rows;                    // the pattern lines, padded to 32
    std::vector<LtpSetting> settings; // in file order; a later line wins
    // The first line (counted from 1) that is neither empty nor a pattern
    // line, 0 for none: files ignore such lines, pasted rows refuse them.
    int firstOtherLine = 0;
};

// What a parser makes of lines that begin with "*".
enum class LtpLines {
    RowsAndSettings, // a file: "*Start=" and the like set the settings
    RowsOnly,        // pasted rows: a "*" line is just another line
};

// The most pattern lines a file may hold: the mask row, 9,999,999 step rows
// (the highest stop row) and the trailing row. Rows past those could never
// be played, and a file of millions more would only exhaust the memory.
inline constexpr int kMaxLtpRows = 10'000'001;

// Splits bytes into lines (CR, LF or CR LF end a line; LF CR gives an empty
// line between), keeps the lines that begin with "1" or "0" as rows and
// converts the values of the "*Start=", "*Stop=" and "*Speed=" lines. The
// bytes may come in pieces of any size, so that a large file need not be
// held whole. Throws Error on the first value that is no whole number, on a
// zero byte (text with one is a binary or UTF-16 file, not a pattern) and on
// the pattern line past kMaxLtpRows, as soon as it is met.
class LtpParser
{
public:
    // fileName goes into the refusals' messages as it is: shorten a long one.
    explicit LtpParser(QString fileName = QString(), LtpLines lines = LtpLines::RowsAndSettings)
        : m_fileName(std::move(fileName)), m_lines(lines)
    {}
    void feed(QByteArrayView bytes);
    LtpContent finish();

private:
    void takeLine(QByteArrayView line);
    void readSettingLine(QByteArrayView line);

    QString m_fileName;
    LtpLines m_lines;
    LtpContent m_out;
    int m_lineNumber = 0;
    QByteArray m_partial;  // the start of a line cut by a piece's end
    bool m_skipLf = false; // the last line ended at CR: one LF may follow
};

LtpContent parseLtp(QByteArrayView bytes, const QString &fileName = QString());

} // namespace rivelta
