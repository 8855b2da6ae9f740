// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A run of step rows that a row command acts on, and where the start and stop
// rows go when rows are inserted or deleted before or inside them.
namespace rivelta {

struct RowRange
{
    int first = 1;
    int last = 1;

    int count() const { return last - first + 1; }
    bool isEmpty() const { return last < first; }
    bool contains(int r) const { return r >= first && r <= last; }
    bool operator==(const RowRange &) const = default;
};

// count rows went in before row pos: a row at or after pos moves down with
// the step it names.
int rowAfterInsert(int row, int pos, int count);
// range went out: a row past it moves up by its size; a row inside it moves
// to the row that now stands in its place, the first one after it.
int rowAfterDelete(int row, RowRange range);

} // namespace rivelta
