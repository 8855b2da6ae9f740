// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The pattern's rows, stored compactly: every row holds at least 32 characters,
// so the first 32 of each live in fixed 32-byte slots (chunked, so appending
// never moves what is there), and only the rare longer row keeps its tail aside.
// The last chunk grows by doubling, so a store of a few rows (an undo step)
// costs a few slots, not a whole chunk.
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

    // Editing in the middle. Each moves the rows after pos once, slot by
    // slot in whole-chunk runs: O(rows after pos), a tight copy, never a
    // row at a time through QByteArray.
    // Rows first..first+count-1 of other (all of it by default) go in before
    // row pos; other is another store, never this one.
    void insert(int pos, const RowStore &other);
    void insert(int pos, const RowStore &other, int first, int count);
    // Rows pos..pos+count-1 as a store of their own.
    RowStore copy(int pos, int count) const;
    // Removes rows pos..pos+count-1 and hands them back.
    RowStore take(int pos, int count);
    void remove(int pos, int count);

private:
    static constexpr int kChunkRows = 4096;
    using Slot = std::array<char, kWidth>;
    struct Chunk
    {
        std::unique_ptr<Slot[]> rows; // every slot is written before it is read
        int capacity = 0;
    };

    const Slot &slot(int r) const { return m_chunks[size_t(r / kChunkRows)].rows[r % kChunkRows]; }
    Slot &slot(int r) { return m_chunks[size_t(r / kChunkRows)].rows[r % kChunkRows]; }
    char tailAt(int r, int k) const;
    Slot &newSlot();
    void resize(int n);
    // Moves count slots from src to dst, overlapping or not.
    void moveSlots(int dst, int src, int count);
    // Tail keys at or after pos shift by delta; keys in [pos, pos - delta)
    // must have gone already when delta < 0.
    void shiftTails(int pos, int delta);

    std::vector<Chunk> m_chunks;
    std::unordered_map<int, QByteArray> m_tails; // characters 33 onward
    int m_size = 0;
};

} // namespace rivelta
