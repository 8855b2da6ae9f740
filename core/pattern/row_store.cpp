// SPDX-License-Identifier: GPL-3.0-or-later
#include "row_store.h"

#include <algorithm>
#include <cstring>

namespace rivelta {

// Keeps rows in chunks of 4096 fixed slots, and characters past the 32nd in a map keyed by row
// number. An edit in the middle has to keep slots, tail keys and size in step: inserting grows the
// store first, then moves slots, shifts keys and copies the new rows in, while removing drops the
// tails of the rows that go, closes the gap and shrinks last. Row numbers are not checked against
// the size here, so callers pass rows that exist.
QByteArray RowStore::row(int r) const
{
    QByteArray out(slot(r).data(), kWidth);
    auto it = m_tails.find(r);
    if (it != m_tails.end())
        out += it->second;
    return out;
}

int RowStore::length(int r) const
{
    auto it = m_tails.find(r);
    return kWidth + (it == m_tails.end() ? 0 : int(it->second.size()));
}

QByteArrayView RowStore::tail(int r) const
{
    if (m_tails.empty())
        return {};
    auto it = m_tails.find(r);
    return it == m_tails.end() ? QByteArrayView() : QByteArrayView(it->second);
}

char RowStore::tailAt(int r, int k) const
{
    // at() also sends k below 1 here; answering it now keeps the index into the tail from going
    // negative.
    if (k <= kWidth)
        return '\0';
    auto it = m_tails.find(r);
    if (it == m_tails.end() || k - kWidth > it->second.size())
        return '\0';
    return it->second.at(k - kWidth - 1);
}

// The slot's content is undefined, either fresh memory or what a removed row left behind, so the
// caller must write all 32 characters.
RowStore::Slot &RowStore::newSlot()
{
    resize(m_size + 1);
    return slot(m_size - 1);
}

void RowStore::append(const QByteArray &row)
{
    Slot &s = newSlot();
    const int n = int(std::min<qsizetype>(row.size(), kWidth));
    std::memcpy(s.data(), row.constData(), size_t(n));
    std::memset(s.data() + n, '0', size_t(kWidth - n));
    // newSlot has already counted the row, hence m_size - 1. A row of 40 characters fills the slot
    // and leaves a tail of 8.
    if (row.size() > kWidth)
        m_tails.emplace(m_size - 1, row.mid(kWidth));
}

void RowStore::appendZeros()
{
    newSlot().fill('0');
}

void RowStore::set(int r, const QByteArray &row)
{
    Slot &s = slot(r);
    const int n = int(std::min<qsizetype>(row.size(), kWidth));
    std::memcpy(s.data(), row.constData(), size_t(n));
    std::memset(s.data() + n, '0', size_t(kWidth - n));
    // A row that no longer reaches past 32 must lose its old tail, or length() and row() would
    // still count it.
    if (row.size() > kWidth)
        m_tails[r] = row.mid(kWidth);
    else
        m_tails.erase(r);
}

void RowStore::setChar(int r, int k, char c)
{
    if (k >= 1 && k <= kWidth) {
        slot(r)[k - 1] = c;
        return;
    }
    auto it = m_tails.find(r);
    if (it != m_tails.end() && k - kWidth <= it->second.size())
        it->second[k - kWidth - 1] = c;
}

void RowStore::clear()
{
    m_chunks.clear();
    m_tails.clear();
    m_size = 0;
}

void RowStore::reserve(int n)
{
    // Makes room in the chunk table only; the slots are allocated by resize.
    m_chunks.reserve(size_t(n / kChunkRows + 1));
}

void RowStore::resize(int n)
{
    const int chunks = (n + kChunkRows - 1) / kChunkRows;
    // Growing the table moves the owning pointers, not the slots. Shrinking frees the chunks past
    // the end, while the last one left keeps its capacity.
    m_chunks.resize(size_t(chunks));
    // The chunks before the one that held the last row are full already.
    for (int i = std::max(0, std::min(m_size, n) - 1) / kChunkRows; i < chunks; ++i) {
        Chunk &c = m_chunks[size_t(i)];
        const int need = std::min(kChunkRows, n - i * kChunkRows);
        if (c.capacity >= need)
            continue;
        // A chunk with another after it gets its full size. The last one at least doubles, from a
        // minimum of 8: with 8 slots and a need of 9 it gets 16.
        const int capacity = i + 1 < chunks ? kChunkRows : std::min(kChunkRows, std::max({need, 2 * c.capacity, 8}));
        std::unique_ptr<Slot[]> fresh(new Slot[size_t(capacity)]);
        // Counted from the old m_size, which is why the size is set only at the end. For a new
        // chunk this is 0.
        const int used = std::clamp(m_size - i * kChunkRows, 0, c.capacity);
        if (used > 0)
            std::memcpy(fresh.get(), c.rows.get(), size_t(used) * sizeof(Slot));
        c.rows = std::move(fresh);
        c.capacity = capacity;
    }
    m_size = n;
}

void RowStore::moveSlots(int dst, int src, int count)
{
    if (count <= 0 || dst == src)
        return;
    // Runs never cross a chunk's end on either side; going backwards when
    // the target lies after the source keeps overlapping rows intact.
    const bool backwards = dst > src;
    int done = 0;
    while (done < count) {
        const int left = count - done;
        int run;
        int s;
        int d;
        if (backwards) {
            const int sEnd = src + left;
            const int dEnd = dst + left;
            // The run stops at the nearer chunk start of the two sides. Moving 3 rows from 4095 to
            // 4098 first takes 4096..4097 to 4099..4100, then 4095 to 4098.
            run = std::min({left, (sEnd - 1) % kChunkRows + 1, (dEnd - 1) % kChunkRows + 1});
            s = sEnd - run;
            d = dEnd - run;
        } else {
            s = src + done;
            d = dst + done;
            run = std::min({left, kChunkRows - s % kChunkRows, kChunkRows - d % kChunkRows});
        }
        std::memmove(slot(d).data(), slot(s).data(), size_t(run) * sizeof(Slot));
        done += run;
    }
}

void RowStore::shiftTails(int pos, int delta)
{
    if (m_tails.empty() || delta == 0)
        return;
    // A new map is built because a key shifted in place could meet that of a row not yet moved.
    std::unordered_map<int, QByteArray> moved;
    moved.reserve(m_tails.size());
    for (auto &[r, tail] : m_tails)
        moved.emplace(r >= pos ? r + delta : r, std::move(tail));
    m_tails = std::move(moved);
}

void RowStore::insert(int pos, const RowStore &other)
{
    insert(pos, other, 0, other.size());
}

void RowStore::insert(int pos, const RowStore &other, int first, int count)
{
    if (count <= 0)
        return;
    const int oldSize = m_size;
    // The target slots must exist before any row moves down into them.
    resize(oldSize + count);
    moveSlots(pos + count, pos, oldSize - pos);
    shiftTails(pos, count);
    for (int i = 0; i < count;) {
        // Whole runs within one chunk of each side.
        const int s = first + i;
        const int d = pos + i;
        const int run = std::min({count - i, kChunkRows - s % kChunkRows, kChunkRows - d % kChunkRows});
        std::memcpy(slot(d).data(), other.slot(s).data(), size_t(run) * sizeof(Slot));
        i += run;
    }
    // Tails follow their rows under new keys: with first 10 and pos 3, the tail of row 12 goes to
    // row 5.
    for (const auto &[r, tail] : other.m_tails) {
        if (r >= first && r < first + count)
            m_tails.emplace(pos + r - first, tail);
    }
}

RowStore RowStore::copy(int pos, int count) const
{
    RowStore out;
    out.insert(0, *this, pos, count);
    return out;
}

RowStore RowStore::take(int pos, int count)
{
    RowStore out = copy(pos, count);
    remove(pos, count);
    return out;
}

void RowStore::remove(int pos, int count)
{
    if (count <= 0)
        return;
    // These keys must go before the shift, or a tail from further down would land on one of them
    // and emplace would drop one of the two.
    if (!m_tails.empty())
        std::erase_if(m_tails, [&](const auto &entry) { return entry.first >= pos && entry.first < pos + count; });
    // Removing rows 2..4 of 10 moves the 5 rows from 5 on up to row 2.
    moveSlots(pos, pos + count, m_size - pos - count);
    shiftTails(pos + count, -count);
    resize(m_size - count);
}

} // namespace rivelta
