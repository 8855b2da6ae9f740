#pragma once
// Reading a Lite Pattern file's bytes into a parsed result. Nothing is applied
// here, so that a caller can refuse the whole file before changing anything.
#include "row_store.h"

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

// Splits the bytes into lines (CR, LF or CR LF end a line; a zero byte ends
// the text), keeps the lines that begin with "1" or "0" as rows and converts
// the values of the "*Start=", "*Stop=" and "*Speed=" lines. Throws Error on
// the first value that is no whole number.
LtpContent parseLtp(QByteArrayView bytes);

} // namespace rivelta
