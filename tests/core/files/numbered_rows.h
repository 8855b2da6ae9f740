// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A pattern whose rows tell where they stand: row i holds the digit
// (i + shift) mod 10 on every channel, so that two patterns of different
// shifts differ in every row, and a file cut off shows it.
#include "row_store.h"

inline rivelta::RowStore numberedRows(int steps, int shift)
{
    rivelta::RowStore rows;
    rows.reserve(steps + 1);
    rows.append(QByteArray(rivelta::RowStore::kWidth, '1'));
    for (int i = 0; i < steps; ++i)
        rows.append(QByteArray(rivelta::RowStore::kWidth, char('0' + (i + shift) % 10)));
    return rows;
}
