#include "ltp_writer.h"

#include <algorithm>
#include <limits>

namespace rivelta {
namespace {

void appendRow(QByteArray &buf, const RowStore &rows, int r)
{
    // The first 32 characters through a local copy, so no row is allocated;
    // only a longer row (rare) is taken whole.
    const int length = rows.length(r);
    if (length > RowStore::kWidth) {
        buf.append(rows.row(r)).append("\r\n", 2);
        return;
    }
    char line[RowStore::kWidth + 2];
    for (int k = 0; k < RowStore::kWidth; ++k)
        line[k] = rows.at(r, k + 1);
    line[RowStore::kWidth] = '\r';
    line[RowStore::kWidth + 1] = '\n';
    buf.append(line, sizeof line);
}

void appendSettings(QByteArray &buf, const LtpSettings &s)
{
    buf.append("*Start=").append(QByteArray::number(s.startRow)).append("\r\n");
    buf.append("*Stop=").append(QByteArray::number(s.stopRow)).append("\r\n");
    buf.append("*Speed=").append(QByteArray::number(s.speed)).append("\r\n");
}

// Builds the text into buf, calling flush whenever buf holds chunkBytes or
// more; the caller takes what is left in buf after the last line.
template<typename Flush>
bool build(const RowStore &rows, const LtpSettings &settings, qsizetype chunkBytes,
           QByteArray &buf, Flush &&flush)
{
    const qsizetype estimate = qsizetype(rows.size()) * (RowStore::kWidth + 2) + 64;
    buf.reserve(std::min(chunkBytes, estimate) + RowStore::kWidth + 64);
    for (int r = 0; r < rows.size(); ++r) {
        appendRow(buf, rows, r);
        if (buf.size() >= chunkBytes) {
            if (!flush(buf))
                return false;
            buf.resize(0);
        }
    }
    appendSettings(buf, settings);
    return true;
}

} // namespace

bool writeLtpText(const RowStore &rows, const LtpSettings &settings, qsizetype chunkBytes,
                  const std::function<bool(QByteArrayView)> &sink)
{
    QByteArray buf;
    return build(rows, settings, chunkBytes, buf, sink) && sink(buf);
}

QByteArray ltpText(const RowStore &rows, const LtpSettings &settings)
{
    QByteArray out;
    build(rows, settings, std::numeric_limits<qsizetype>::max(), out,
          [](const QByteArray &) { return true; });
    return out;
}

} // namespace rivelta
