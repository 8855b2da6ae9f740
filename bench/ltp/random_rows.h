// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A pattern of n rows for the file benchmarks: the mask row of all "1", then
// step rows of random "0" and "1", the same for the same seed.
#include "row_store.h"

#include <random>

inline rivelta::RowStore randomRows(int n, unsigned seed)
{
    using rivelta::RowStore;
    std::mt19937 rng(seed);
    RowStore rows;
    rows.append(QByteArray(RowStore::kWidth, '1'));
    QByteArray row(RowStore::kWidth, '0');
    for (int r = 1; r < n; ++r) {
        const quint32 bits = rng();
        for (int k = 0; k < RowStore::kWidth; ++k)
            row[k] = (bits >> k) & 1 ? '1' : '0';
        rows.append(row);
    }
    return rows;
}
