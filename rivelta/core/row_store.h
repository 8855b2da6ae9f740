#pragma once
// The pattern's rows, stored compactly: every row holds at least 32 characters,
// so the first 32 of each live in fixed 32-byte slots (chunked, so appending
// never moves what is there), and only the rare longer row keeps its tail aside.
#include <QByteArray>
#include <QByteArrayView>
#include <array>
#include <memory>
#include <unordered_map>
#include <vector>

namespace rivelta {

class RowStore
{
public:
    static constexpr int kWidth = 32;

    int size() const { return m_size; }
    bool isEmpty() const { return m_size == 0; }

    QByteArray row(int r) const;
    int length(int r) const;
    // Character k (1-based) of row r, or '\0' when the row has no character k.
    char at(int r, int k) const
    {
        if (k >= 1 && k <= kWidth)
            return slot(r)[k - 1];
        return tailAt(r, k);
    }

    // The first 32 characters of row r, and the rest of it (empty for the
    // usual row of 32): for readers that walk many rows.
    const char *head(int r) const { return slot(r).data(); }
    QByteArrayView tail(int r) const;

    // Rows shorter than 32 characters are padded with "0".
    void append(const QByteArray &row);
    void appendZeros();
    void set(int r, const QByteArray &row);
    void setChar(int r, int k, char c);
    void clear();
    void reserve(int n);

private:
    static constexpr int kChunkRows = 4096;
    using Slot = std::array<char, kWidth>;
    using Chunk = std::array<Slot, kChunkRows>;

    const Slot &slot(int r) const { return (*m_chunks[r / kChunkRows])[r % kChunkRows]; }
    Slot &slot(int r) { return (*m_chunks[r / kChunkRows])[r % kChunkRows]; }
    char tailAt(int r, int k) const;
    Slot &newSlot();

    std::vector<std::unique_ptr<Chunk>> m_chunks;
    std::unordered_map<int, QByteArray> m_tails; // characters 33 onward
    int m_size = 0;
};

} // namespace rivelta
