// SPDX-License-Identifier: GPL-3.0-or-later
#include "ltp_reader.h"

#include "error.h"
#include "ltp_value.h"

#include <optional>

namespace rivelta {
namespace {

// Splits the bytes of a pattern file into lines and sorts them into rows and settings. feed cuts
// each piece into lines for takeLine, which stores the rows, notes the first other line and passes
// "*" lines to readSettingLine. Between calls the parser holds a cut line in m_partial and a
// pending LF in m_skipLf, so pieces must come in file order. finish must come last: it takes a
// last line without an end and moves the result out. parseLtp runs that sequence for bytes held
// whole.
std::optional<LtpSetting::Key> settingKey(QByteArrayView key)
{
    if (key == "Start")
        return LtpSetting::Key::Start;
    if (key == "Stop")
        return LtpSetting::Key::Stop;
    if (key == "Speed")
        return LtpSetting::Key::Speed;
    return std::nullopt;
}

bool isLineEnd(char c)
{
    return c == '\r' || c == '\n' || c == '\0';
}

[[noreturn]] void refuseZeroByte(const QString &fileName)
{
    throw Error(QStringLiteral("The file %1 holds a zero byte: it is not a Lite Pattern file "
                               "and was not loaded")
                    .arg(fileName));
}

[[noreturn]] void refuseTooManyRows(const QString &fileName)
{
    throw Error(QStringLiteral("The file %1 holds more than 10,000,001 pattern lines and was "
                               "not loaded")
                    .arg(fileName));
}

} // namespace

void LtpParser::feed(QByteArrayView bytes)
{
    const char *p = bytes.data();
    const char *const end = p + bytes.size();
    if (m_skipLf && p < end) {
        m_skipLf = false;
        if (*p == '\n')
            ++p;
    }
    while (p < end) {
        const char *start = p;
        while (p < end && !isLineEnd(*p))
            ++p;
        if (p == end) { // the line goes on in the next piece, or is the last
            m_partial.append(start, p - start);
            return;
        }
        // isLineEnd stops at a zero byte too, so one scan finds both; here it ends the reading,
        // not a line.
        if (*p == '\0')
            refuseZeroByte(m_fileName);
        if (m_partial.isEmpty()) {
            takeLine(QByteArrayView(start, p - start));
        } else {
            m_partial.append(start, p - start);
            takeLine(m_partial);
            m_partial.clear();
        }
        if (*p++ == '\r') {
            if (p == end)
                m_skipLf = true;
            else if (*p == '\n')
                ++p;
        }
    }
}

LtpContent LtpParser::finish()
{
    if (!m_partial.isEmpty())
        takeLine(m_partial); // the last line needs no end
    m_partial.clear();
    return std::move(m_out);
}

void LtpParser::takeLine(QByteArrayView line)
{
    // Empty lines are counted as well, so that firstOtherLine is a line number of the file.
    ++m_lineNumber;
    if (line.isEmpty())
        return;
    const char first = line.front();
    if (first == '1' || first == '0') {
        // Tested before the append: row 10,000,001 is still taken, the next one is refused.
        if (m_out.rows.size() == kMaxLtpRows)
            refuseTooManyRows(m_fileName);
        // fromRawData borrows the bytes; the store copies what it keeps.
        m_out.rows.append(QByteArray::fromRawData(line.data(), line.size()));
        return;
    }
    if (m_out.firstOtherLine == 0)
        m_out.firstOtherLine = m_lineNumber;
    if (first == '*' && m_lines == LtpLines::RowsAndSettings)
        readSettingLine(line);
}

void LtpParser::readSettingLine(QByteArrayView line)
{
    const QByteArrayView t = line.sliced(1);
    const qsizetype eq = t.indexOf('=');
    if (eq < 0)
        return; // a "*" line without "=" is no setting
    // The key must match exactly, and an unknown one is dropped before its value is converted:
    // "*Foo=x" is ignored, "*Speed=x" throws.
    if (const auto key = settingKey(t.first(eq)))
        m_out.settings.push_back({*key, ltpIntegerValue(t.sliced(eq + 1))});
}

LtpContent parseLtp(QByteArrayView bytes, const QString &fileName)
{
    LtpParser parser(fileName);
    parser.feed(bytes);
    return parser.finish();
}

} // namespace rivelta
