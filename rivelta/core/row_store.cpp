/*
 * Keeps the first 32 characters of each row in a chunked slot and the rest in a map keyed by row
 * index. Row numbers count from 0 and are not checked here, while characters count from 1. New
 * slots come uninitialised, so whoever calls newSlot must fill all 32 characters.
 */
#include "row_store.h"

#include <cstring>

namespace rivelta {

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
    if (k <= kWidth)
        return '\0';
    auto it = m_tails.find(r);
    if (it == m_tails.end() || k - kWidth > it->second.size())
        return '\0';
    return it->second.at(k - kWidth - 1);
}

RowStore::Slot &RowStore::newSlot()
{
    // True when the chunks are full: row 4096 finds m_size equal to 1 * 4096 and starts a second
    // chunk.
    if (m_size == int(m_chunks.size()) * kChunkRows)
        m_chunks.push_back(std::unique_ptr<Chunk>(new Chunk)); // every slot is written before it is read
    return slot(m_size++);
}

void RowStore::append(const QByteArray &row)
{
    Slot &s = newSlot();
    const int n = int(std::min<qsizetype>(row.size(), kWidth));
    std::memcpy(s.data(), row.constData(), size_t(n));
    std::memset(s.data() + n, '0', size_t(kWidth - n));
    // newSlot has already raised m_size, so the new row's index is m_size - 1.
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
    // A shorter row must drop the old tail, or row() would still append it.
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
    // Never lengthens a row: a k past its end is ignored.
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
    m_chunks.reserve(size_t(n / kChunkRows + 1));
}

} // namespace rivelta
