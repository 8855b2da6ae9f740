// SPDX-License-Identifier: GPL-3.0-or-later
#include "pattern_editor.h"

#include "pattern.h"
#include "row_clipboard.h"

#include <functional>

namespace rivelta {
namespace {

// Turns each command on cells, channels, marks or rows into a PatternEdit holding the rows before
// and after, and pushes it on the undo stack, which applies it at once. Commands read the pattern
// to build the edit and leave changing its rows to the edit. The modified flag joins two sources:
// the stack's clean state, and m_outsideChange for marks made while no edit is applying. Row 0
// holds the channel mask and steps begin at row 1; grid column c is character c + 1.
RowStore zeroRows(int count)
{
    RowStore rows;
    for (int i = 0; i < count; ++i)
        rows.appendZeros();
    return rows;
}

// A copy of row r of rows with character k set to c.
RowStore rowWithChar(const RowStore &rows, int r, int k, char c)
{
    RowStore row = rows.copy(r, 1);
    row.setChar(0, k, c);
    return row;
}

// The start and stop rows after rows moved, kept with the edit when they change.
void followMarks(PatternEdit *edit, RowMarks before, const std::function<int(int)> &follow)
{
    const RowMarks after{follow(before.start), follow(before.stop)};
    if (after.start != before.start || after.stop != before.stop)
        edit->setMarks(before, after);
}

} // namespace

PatternEditor::PatternEditor(Pattern &pattern, QObject *parent) : QObject(parent), m_pattern(pattern)
{
    connect(&m_pattern, &Pattern::modifiedMarked, this, &PatternEditor::onModifiedMarked);
    // Undo and redo do not pass through push(), so the modified flag follows them from here.
    connect(&m_stack, &QUndoStack::indexChanged, this, [this] {
        syncModified();
        emit edited();
    });
}

RowMarks PatternEditor::marks() const
{
    return {m_pattern.startRow(), m_pattern.stopRow()};
}

PatternEdit *PatternEditor::newEdit(const QString &text)
{
    return new PatternEdit(m_pattern, m_applying, text);
}

void PatternEditor::push(PatternEdit *edit)
{
    // An edit ends the wait for the menu's toggle, so a later toggle cannot bring back an outdated
    // m_outsideChange.
    m_menuMarkPending = false;
    m_stack.push(edit);
    syncModified();
}

void PatternEditor::syncModified()
{
    // Undoing back to the saved state clears the flag only if nothing outside the stack changed
    // the pattern.
    m_pattern.setModified(!m_stack.isClean() || m_outsideChange);
}

void PatternEditor::onModifiedMarked()
{
    // A mark made by an edit is already covered by the stack's clean state. Another one is
    // remembered, since undo cannot take it back.
    if (m_applying)
        return;
    m_outsideChange = true;
    m_menuMarkPending = false;
}

void PatternEditor::markSaved()
{
    m_menuMarkPending = false;
    m_outsideChange = false;
    m_stack.setClean();
    syncModified();
}

void PatternEditor::forget()
{
    m_menuMarkPending = false;
    // Dropped before the stack is cleared, because clearing signals indexChanged and so runs
    // syncModified().
    m_outsideChange = false;
    m_stack.clear();
    syncModified();
}

// --- the grid's edits

void PatternEditor::selectCell(int r, int c, bool continuesHeldKey)
{
    const int n = m_pattern.rowCount();
    // With five rows, rows 1 to 3 only toggle, while row 4 toggles and gets a row of zeros after
    // it. With the mask row alone, row 0 is the last row and only appends. A column outside the
    // channels on the last row also appends without toggling.
    const bool toggles = r >= 1 && r <= n - 1 && c >= 0 && c < kChannels;
    const bool appends = r == n - 1;
    if (!toggles && !appends)
        return; // the mask row of a pattern that has steps
    PatternEdit *edit = newEdit(tr("Toggle Cell"));
    if (toggles) {
        const char flipped = Pattern::toggledChar(m_pattern.charAt(r, c + 1));
        edit->addSplice({r, m_pattern.rows().copy(r, 1), rowWithChar(m_pattern.rows(), r, c + 1, flipped)});
    }
    if (appends) {
        // The toggle swaps one row for one, so n is still the end when this second splice runs.
        edit->addSplice({n, RowStore(), zeroRows(1)});
        RowMarks after = marks();
        // An unpinned stop row moves to the last row before the append: with five rows that is row
        // 4, not the new row 5.
        if (!m_pattern.stopPinned())
            after.stop = Pattern::clampRow(n - 1);
        if (after.stop != marks().stop)
            edit->setMarks(marks(), after);
    }
    // The id lets the stack offer each selection for merging; mergeWith() then refuses one that
    // does not continue a held key.
    edit->setMergeable(true);
    edit->setContinuesHeldKey(continuesHeldKey);
    push(edit);
}

bool PatternEditor::openChannelMenu(int k)
{
    const bool before = m_outsideChange;
    const bool checked = m_pattern.channelEnabled(k);
    m_pattern.markModified();
    // Stored after the mark, because onModifiedMarked() lowers the pending flag.
    m_outsideChangeBeforeMenu = before;
    m_menuMarkPending = true;
    return checked;
}

void PatternEditor::toggleChannel(int k)
{
    if (k < 1 || k > kChannels || m_pattern.rowCount() < 1)
        return;
    // The edit takes over from the mark made when the menu opened, so undoing the toggle can leave
    // the pattern unmodified again.
    if (m_menuMarkPending)
        m_outsideChange = m_outsideChangeBeforeMenu;
    PatternEdit *edit = newEdit(tr("Toggle Channel"));
    const char flipped = m_pattern.charAt(0, k) == '1' ? '0' : '1';
    edit->addSplice({0, m_pattern.rows().copy(0, 1), rowWithChar(m_pattern.rows(), 0, k, flipped)});
    push(edit);
}

void PatternEditor::setStartRow(int r)
{
    const RowMarks after{Pattern::clampRow(r), m_pattern.stopRow()};
    // Compared after clamping, so a row that clamps to the present one adds no undo step.
    if (after.start == m_pattern.startRow())
        return;
    PatternEdit *edit = newEdit(tr("Set Start Row"));
    edit->setMarks(marks(), after);
    push(edit);
}

void PatternEditor::setStopRow(int r)
{
    const RowMarks after{m_pattern.startRow(), Pattern::clampRow(r)};
    if (after.stop == m_pattern.stopRow())
        return;
    PatternEdit *edit = newEdit(tr("Set Stop Row"));
    edit->setMarks(marks(), after);
    push(edit);
}

void PatternEditor::setLevel(int r, int c, int level)
{
    if (r < 1 || r >= m_pattern.rowCount() || c < 0 || c >= kChannels || level < 0 || level > 9)
        return;
    const char digit = char('0' + level);
    // Setting the level a cell already has adds no undo step.
    if (m_pattern.charAt(r, c + 1) == digit)
        return;
    PatternEdit *edit = newEdit(tr("Set Level"));
    edit->addSplice({r, m_pattern.rows().copy(r, 1), rowWithChar(m_pattern.rows(), r, c + 1, digit)});
    push(edit);
}

// --- row commands

RowRange PatternEditor::stepRows(RowRange range) const
{
    // Leaves out the mask row; a range with no steps comes out with its last row before its first,
    // which is empty.
    return {std::max(range.first, 1), std::min(range.last, m_pattern.rowCount() - 1)};
}

RowRange PatternEditor::deletableRows(RowRange range) const
{
    // The last row stays too. With five rows, 1 to 9 becomes 1 to 3; with two rows it becomes 1 to
    // 0, so nothing is deleted.
    return {std::max(range.first, 1), std::min(range.last, m_pattern.rowCount() - 2)};
}

void PatternEditor::insertRows(int pos, RowStore rows, const QString &text)
{
    // Counted before the rows are moved into the splice; the marks need the count to shift.
    const int count = rows.size();
    PatternEdit *edit = newEdit(text);
    followMarks(edit, marks(), [&](int row) { return rowAfterInsert(row, pos, count); });
    edit->addSplice({pos, RowStore(), std::move(rows)});
    push(edit);
}

int PatternEditor::insertRowAbove(RowRange range)
{
    // With five rows, a range starting at 0 inserts at 1 and one starting at 9 inserts at 4, above
    // the last row.
    const int pos = std::clamp(range.first, 1, m_pattern.rowCount() - 1);
    insertRows(pos, zeroRows(1), tr("Insert Row"));
    return pos;
}

RowRange PatternEditor::duplicateRows(RowRange range)
{
    const RowRange rows = stepRows(range);
    if (rows.isEmpty())
        return {1, 0};
    // The copies go below the originals: rows 2 to 3 are repeated as rows 4 to 5, the range
    // returned.
    insertRows(rows.last + 1, m_pattern.rows().copy(rows.first, rows.count()), tr("Duplicate Rows"));
    return {rows.last + 1, rows.last + rows.count()};
}

RowRange PatternEditor::deleteRows(RowRange range)
{
    return removeRows(range, tr("Delete Rows"));
}

RowRange PatternEditor::removeRows(RowRange range, const QString &text)
{
    const RowRange rows = deletableRows(range);
    if (rows.isEmpty())
        return rows;
    PatternEdit *edit = newEdit(text);
    followMarks(edit, marks(), [&](int row) { return rowAfterDelete(row, rows); });
    edit->addSplice({rows.first, m_pattern.rows().copy(rows.first, rows.count()), RowStore()});
    push(edit);
    return rows;
}

void PatternEditor::clearRows(RowRange range)
{
    const RowRange rows = stepRows(range);
    if (rows.isEmpty())
        return;
    RowStore before = m_pattern.rows().copy(rows.first, rows.count());
    RowStore cleared = before.copy(0, before.size());
    // Zeros are written over each row's own length, so clearing does not change how long a row is.
    for (int i = 0; i < cleared.size(); ++i)
        cleared.set(i, QByteArray(cleared.length(i), '0'));
    PatternEdit *edit = newEdit(tr("Clear Rows"));
    edit->addSplice({rows.first, std::move(before), std::move(cleared)});
    push(edit);
}

QByteArray PatternEditor::copyRows(RowRange range) const
{
    const RowRange rows = stepRows(range);
    return rows.isEmpty() ? QByteArray() : clipboardText(m_pattern.rows(), rows.first, rows.count());
}

QByteArray PatternEditor::cutRows(RowRange range)
{
    const RowRange rows = deletableRows(range);
    if (rows.isEmpty())
        return QByteArray();
    // Copied before the removal, and from the deletable rows only, so the text holds just what is
    // taken out. With five rows, cutting 3 to 4 copies and removes row 3.
    const QByteArray text = copyRows(rows);
    removeRows(rows, tr("Cut Rows"));
    return text;
}

RowRange PatternEditor::paste(int r, QByteArrayView text)
{
    RowStore rows = rowsFromClipboardText(text, m_pattern.rowCount());
    const int pos = std::clamp(r, 1, m_pattern.rowCount() - 1);
    // Taken before the move gives the rows away. Three rows pasted at 2 return the range 2 to 4.
    const int count = rows.size();
    insertRows(pos, std::move(rows), tr("Paste Rows"));
    return {pos, pos + count - 1};
}

} // namespace rivelta
