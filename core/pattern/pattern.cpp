// SPDX-License-Identifier: GPL-3.0-or-later
#include "pattern.h"

#include <algorithm>

namespace rivelta {

// Holds the pattern's rows with its start row, stop row and speed, and signals each change. Row 0
// holds the channels' on/off digits and the steps start at row 1, so the row count is one more
// than the number of steps. Values are stored before their signal goes out, so a slot reads the
// new state.
Pattern::Pattern(QObject *parent) : QObject(parent) {}

int Pattern::clampRow(int value)
{
    return std::clamp(value, kRowMin, kRowMax);
}
int Pattern::clampSpeed(int value)
{
    return std::clamp(value, kSpeedMin, kSpeedMax);
}

void Pattern::setDefaultRows()
{
    RowStore rows;
    rows.append(QByteArray(kChannels, '1'));
    rows.appendZeros();
    m_rows = std::move(rows);
    emit rowCountChanged(m_rows.size());
}

// Start and stop rows keep their values here, unlike in reset().
void Pattern::buildDefault()
{
    m_modified = false;
    m_stopPinned = false;
    setDefaultRows();
}

void Pattern::reset()
{
    m_modified = false;
    m_stopPinned = false;
    setStartRow(1);
    setStopRow(1);
    setDefaultRows();
    emit contentsChanged();
    // Cleared again because setStartRow and setStopRow mark the pattern modified when they change
    // a value.
    m_modified = false;
}

void Pattern::selectCell(int r, int c)
{
    const int n = m_rows.size();
    const bool toggled = r >= 1 && r <= n - 1 && c >= 0 && c < kChannels;
    if (toggled) {
        m_rows.setChar(r, c + 1, toggledChar(m_rows.at(r, c + 1)));
        markModified();
    }
    // Selecting the last row grows the pattern, even when c is outside the grid. With 2 rows,
    // selecting row 1 makes 3 and an unpinned stop row becomes 3 - 2 = 1, the row just selected.
    if (r == n - 1) {
        m_rows.appendZeros();
        const int newCount = m_rows.size();
        emit rowCountChanged(newCount);
        emit rowAppended(newCount);
        if (!m_stopPinned)
            setStopRow(newCount - 2);
        markModified();
    }
    if (toggled)
        emit contentsChanged();
}

void Pattern::toggleChannel(int k)
{
    if (m_rows.isEmpty() || k < 1)
        return;
    // Any character but '1' becomes '1'. The modified flag is left alone.
    m_rows.setChar(0, k, m_rows.at(0, k) == '1' ? '0' : '1');
    emit contentsChanged();
}

void Pattern::replaceRows(RowStore rows)
{
    // Row 0 and one step row are what every reader relies on.
    if (rows.isEmpty())
        rows.append(QByteArray(kChannels, '1'));
    if (rows.size() < 2)
        rows.appendZeros();
    m_rows = std::move(rows);
    emit rowCountChanged(m_rows.size());
    emit contentsChanged();
    // Comes after the signals, so a mark set by a directly connected slot is dropped too.
    m_modified = false;
}

void Pattern::applyStartRow(int value)
{
    if (value == m_startRow)
        return;
    m_startRow = value;
    emit startRowChanged(value);
    markModified();
}

void Pattern::applyStopRow(int value)
{
    if (value == m_stopRow)
        return;
    m_stopRow = value;
    emit stopRowChanged(value);
    markModified();
}

void Pattern::markModified()
{
    m_modified = true;
    emit modifiedMarked();
}

void Pattern::spliceRows(int pos, int removeCount, const RowStore &inserted)
{
    // Worked out before the rows change, while size() is still the old end.
    const bool appends = pos == m_rows.size() && !inserted.isEmpty();
    m_rows.remove(pos, removeCount);
    m_rows.insert(pos, inserted);
    // Swapping 2 rows for 2 others keeps the count, so only contentsChanged goes out.
    if (removeCount != inserted.size())
        emit rowCountChanged(m_rows.size());
    if (appends)
        emit rowAppended(m_rows.size());
    emit contentsChanged();
}

void Pattern::setStartRow(int value)
{
    applyStartRow(clampRow(value));
}
void Pattern::setStopRow(int value)
{
    applyStopRow(clampRow(value));
}
void Pattern::setStartRowTyped(int value)
{
    // Not clamped, so m_startRow can lie outside kRowMin to kRowMax.
    applyStartRow(value);
}
void Pattern::setStopRowTyped(int value)
{
    applyStopRow(value);
}

void Pattern::setSpeed(int value)
{
    // Clamped before the comparison, so a value past the limit emits nothing when the speed is
    // already there.
    const int v = clampSpeed(value);
    if (v == m_speed)
        return;
    m_speed = v;
    emit speedChanged(v);
}

} // namespace rivelta
