// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes as a pattern file: the reader must not crash, hang or read
// outside the data; it must read the same whichever way the bytes are cut
// into pieces; and what it read must come back unchanged through the writer.
#include "error.h"
#include "ltp_reader.h"
#include "ltp_writer.h"

#include <cstdint>
#include <cstdlib>
#include <optional>

using namespace rivelta;

namespace {

bool sameRows(const RowStore &a, const RowStore &b)
{
    if (a.size() != b.size())
        return false;
    for (int r = 0; r < a.size(); ++r)
        if (a.row(r) != b.row(r))
            return false;
    return true;
}

std::optional<LtpContent> parsed(QByteArrayView bytes, qsizetype cut)
{
    try {
        LtpParser parser;
        parser.feed(bytes.first(cut));
        parser.feed(bytes.sliced(cut));
        return parser.finish();
    } catch (const Error &) {
        return std::nullopt;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto whole = parsed(bytes, 0);
    const auto cut = parsed(bytes, size ? qsizetype(data[0] % (size + 1)) : 0);
    if (whole.has_value() != cut.has_value())
        std::abort();
    if (!whole)
        return 0;
    if (!sameRows(whole->rows, cut->rows) || whole->settings.size() != cut->settings.size())
        std::abort();

    const auto again = parsed(ltpText(whole->rows, {1, 2, 3}), 0);
    if (!again || !sameRows(whole->rows, again->rows) || again->settings.size() != 3)
        std::abort();
    return 0;
}
