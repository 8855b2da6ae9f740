#pragma once
// Reading a Lite Pattern file's bytes into a parsed result. Nothing is applied
// here, so that a caller can refuse the whole file before changing anything.
#include "row_store.h"

#include <QByteArray>
#include <QByteArrayView>
#include <vector>

namespace rivelta {

struct LtpSetting
{
    enum class Key { Start, Stop, Speed };
    Key key;
    int value;   // converted, not yet clamped: the pattern clamps on setting
};

struct LtpContent
{
    RowStore rows;                       // the pattern lines, padded to 32
    std::vector<LtpSetting> settings;    // in file order; a later line wins
};

// Splits bytes into lines (CR, LF or CR LF end a line; LF CR gives an empty
// line between; a zero byte ends the text), keeps the lines that begin with
// "1" or "0" as rows and converts the values of the "*Start=", "*Stop=" and
// "*Speed=" lines. The bytes may come in pieces of any size, so that a large
// file need not be held whole. Throws Error on the first value that is no
// whole number.
class LtpParser
{
public:
    void feed(QByteArrayView bytes);
    // True once a zero byte ended the text: further bytes are not read.
    bool ended() const { return m_ended; }
    LtpContent finish();

private:
    void takeLine(QByteArrayView line);
    void readSettingLine(QByteArrayView line);

    LtpContent m_out;
    QByteArray m_partial;        // the start of a line cut by a piece's end
    bool m_skipLf = false;       // the last line ended at CR: one LF may follow
    bool m_ended = false;
};

LtpContent parseLtp(QByteArrayView bytes);

} // namespace rivelta
