// SPDX-License-Identifier: GPL-3.0-or-later
#include "ltp_value.h"
#include "hex_digit.h"

#include "error.h"
#include "outside_text.h"

#include <cstdint>
#include <optional>

namespace rivelta {
namespace {

// Digits only, at least one; stops accumulating past the limit so that any
// number of digits is safe.
std::optional<std::uint64_t> digits(QByteArrayView text, int base, std::uint64_t limit)
{
    if (text.isEmpty())
        return std::nullopt;
    std::uint64_t value = 0;
    for (char c : text) {
        const int d = hexDigit(c);
        if (d < 0 || d >= base)
            return std::nullopt;
        // value is at most limit before this step, so even at 0xFFFFFFFF, times 16 plus 15, it
        // stays far below the 64-bit maximum and cannot wrap.
        value = value * base + std::uint64_t(d);
        if (value > limit)
            return std::nullopt;
    }
    return value;
}

std::optional<int> convert(QByteArrayView text)
{
    if (text.startsWith('$')) {
        const auto v = digits(text.sliced(1), 16, 0xFFFFFFFFu);
        if (!v)
            return std::nullopt;
        // The 32 bits are kept and read as signed: "$80000000" gives -2147483648, a value that the
        // decimal form refuses.
        return int(std::int32_t(std::uint32_t(*v)));
    }
    bool negative = false;
    if (text.startsWith('+') || text.startsWith('-')) {
        negative = text.front() == '-';
        text = text.sliced(1);
    }
    // The limit holds for the digits without their sign, so the negation below cannot overflow.
    const auto v = digits(text, 10, 2147483647u);
    if (!v)
        return std::nullopt;
    return negative ? -int(*v) : int(*v);
}

} // namespace

int ltpIntegerValue(QByteArrayView value)
{
    QByteArrayView text = value;
    while (text.startsWith(' '))
        text = text.sliced(1);
    if (const auto v = convert(text))
        return *v;
    // The message quotes value, not text, so that the leading spaces cut off above still show.
    throw Error(QStringLiteral("'%1' is not a valid integer value")
                    .arg(shownInBox(QString::fromLatin1(value.data(), value.size()))));
}

} // namespace rivelta
