// SPDX-License-Identifier: GPL-3.0-or-later
#include "ltp_writer.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace rivelta {
namespace {

// Lays out pattern rows and settings as text and passes it on in pieces. writeLtpText and
// ltpRowText send their rows through a ChunkBuilder, which gathers lines in one buffer and calls
// the sink once the buffer has reached the chunk size. What is left at the end goes out only by a
// closing flush, so both finish with one. ltpText is writeLtpText with a sink that collects the
// pieces.
constexpr qsizetype kWholeTextChunk = 1 << 20;

QByteArray settingsText(const LtpSettings &s)
{
    QByteArray out;
    out.append("*Start=").append(QByteArray::number(s.startRow)).append("\r\n");
    out.append("*Stop=").append(QByteArray::number(s.stopRow)).append("\r\n");
    out.append("*Speed=").append(QByteArray::number(s.speed)).append("\r\n");
    return out;
}

// Lines are copied straight into a plain buffer: a pattern of millions of rows
// is written at close to the speed of the bytes themselves.
class ChunkBuilder
{
public:
    ChunkBuilder(qsizetype chunkBytes, qsizetype expectedBytes, const std::function<bool(QByteArrayView)> &sink)
        : m_chunkBytes(std::max<qsizetype>(chunkBytes, 1)), m_sink(sink)
    {
        // A small pattern needs no full-sized chunk.
        m_buf.resize(size_t(std::min(m_chunkBytes, expectedBytes) + RowStore::kWidth + 2));
    }

    bool add(const char *data, qsizetype size)
    {
        ensure(size);
        std::memcpy(m_buf.data() + m_used, data, size_t(size));
        m_used += size;
        // A line is never split between pieces: the buffer is handed on after the line that
        // reaches the chunk size, so a piece can be longer than m_chunkBytes by almost that line.
        return m_used < m_chunkBytes || flush();
    }

    bool addRow(const char *head, QByteArrayView tail)
    {
        // head must point to at least RowStore::kWidth bytes; tail is what the row holds past
        // them, and the 2 is for CR LF.
        const qsizetype size = RowStore::kWidth + tail.size() + 2;
        ensure(size);
        char *p = m_buf.data() + m_used;
        std::memcpy(p, head, RowStore::kWidth);
        if (!tail.isEmpty())
            std::memcpy(p + RowStore::kWidth, tail.data(), size_t(tail.size()));
        p[size - 2] = '\r';
        p[size - 1] = '\n';
        m_used += size;
        return m_used < m_chunkBytes || flush();
    }

    bool flush()
    {
        // An empty buffer does not reach the sink and counts as success. A refused piece is
        // dropped all the same, so the caller must stop at the first false.
        const bool ok = m_used == 0 || m_sink(QByteArrayView(m_buf.data(), m_used));
        m_used = 0;
        return ok;
    }

private:
    void ensure(qsizetype size)
    {
        // The buffer starts with room for one plain row past the chunk, so growth is left to long
        // tails and the settings text.
        if (size_t(m_used + size) > m_buf.size())
            m_buf.resize(size_t(m_used + size));
    }

    qsizetype m_chunkBytes;
    const std::function<bool(QByteArrayView)> &m_sink;
    std::vector<char> m_buf;
    qsizetype m_used = 0;
};

bool addRows(ChunkBuilder &out, const RowStore &rows, int first, int count)
{
    for (int r = first; r < first + count; ++r) {
        if (!out.addRow(rows.head(r), rows.tail(r)))
            return false;
    }
    return true;
}

qsizetype expectedBytes(int rowCount)
{
    // Tails are not counted, so this is a size to reserve, not an upper bound; the 64 is room for
    // the setting lines.
    return qsizetype(rowCount) * (RowStore::kWidth + 2) + 64;
}

} // namespace

bool writeLtpText(const RowStore &rows, const LtpSettings &settings, qsizetype chunkBytes,
                  const std::function<bool(QByteArrayView)> &sink)
{
    ChunkBuilder out(chunkBytes, expectedBytes(rows.size()), sink);
    if (!addRows(out, rows, 0, rows.size()))
        return false;
    const QByteArray tail = settingsText(settings);
    return out.add(tail.constData(), tail.size()) && out.flush();
}

QByteArray ltpRowText(const RowStore &rows, int first, int count)
{
    QByteArray text;
    text.reserve(expectedBytes(count));
    // Declared as a std::function because ChunkBuilder keeps a reference to it: a bare lambda
    // would be converted to a temporary that is gone once the constructor returns.
    const std::function<bool(QByteArrayView)> sink = [&text](QByteArrayView piece) {
        text.append(piece);
        return true;
    };
    ChunkBuilder out(kWholeTextChunk, expectedBytes(count), sink);
    addRows(out, rows, first, count);
    out.flush();
    return text;
}

QByteArray ltpText(const RowStore &rows, const LtpSettings &settings)
{
    QByteArray out;
    out.reserve(expectedBytes(rows.size()));
    writeLtpText(rows, settings, kWholeTextChunk, [&out](QByteArrayView piece) {
        out.append(piece);
        return true;
    });
    return out;
}

} // namespace rivelta
