// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A pattern whose step rows are the given digit rows (each padded with "0"
// to 32 channels), every channel enabled, played from its first step.
#include "pattern.h"
#include "row_store.h"

#include <QByteArray>
#include <QList>

inline void loadSteps(rivelta::Pattern &p, const QList<QByteArray> &steps)
{
    rivelta::RowStore rows;
    rows.append(QByteArray(32, '1'));
    for (const QByteArray &s : steps)
        rows.append(s.leftJustified(32, '0'));
    rows.append(QByteArray(32, '0')); // trailing row
    p.replaceRows(std::move(rows));
    p.setStartRow(1);
    p.setStopRow(int(steps.size()));
    p.setPlayPosition(0);
}
