// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Every change the user makes to the pattern, as an undoable edit on one
// undo stack. The modified flag follows the stack: back at the saved state
// it is clear again, unless something outside the stack (a setting typed,
// the speed, the channel menu opened) has changed since the save.
#include "pattern_edit.h"
#include "row_range.h"

#include <QByteArray>
#include <QObject>
#include <QUndoStack>

namespace rivelta {

class Pattern;

class PatternEditor : public QObject
{
    Q_OBJECT
public:
    explicit PatternEditor(Pattern &pattern, QObject *parent = nullptr);

    QUndoStack &stack() { return m_stack; }

    // --- the grid's edits
    // continuesHeldKey: the selection comes from a held key's repeat, and
    // joins the undo step of the selection before it.
    void selectCell(int r, int c, bool continuesHeldKey = false);
    void toggleChannel(int k);
    // The channel menu opens on channel k: returns its "Enabled" check mark.
    // Opening it marks the pattern modified by itself; when the menu leads
    // to an Enabled change, that edit takes the mark over, so that its undo
    // comes back to the saved state as every other undo does.
    bool openChannelMenu(int k);
    void setStartRow(int r);
    void setStopRow(int r);
    // Digit 0..9 into step row r, channel c+1. Row 0 is the mask: untouched.
    void setLevel(int r, int c, int level);

    // --- row commands; each clips range to the step rows it may touch
    // One all-"0" row above range.first; returns the row it became.
    int insertRowAbove(RowRange range);
    // Never the trailing row. Returns the rows deleted (empty for none).
    RowRange deleteRows(RowRange range);
    // A copy of the rows right below them; returns where the copy went.
    RowRange duplicateRows(RowRange range);
    void clearRows(RowRange range);
    // Rows as clipboard text; cut deletes what it copies.
    QByteArray copyRows(RowRange range) const;
    QByteArray cutRows(RowRange range);
    // Rows from clipboard text above row r (row 1 when r is the mask).
    // Throws Error, changing nothing, when the text is no rows.
    RowRange paste(int r, QByteArrayView text);

    // The step rows of range: the mask row and rows past the end are cut off.
    RowRange stepRows(RowRange range) const;
    // The same without the trailing row: what delete may take.
    RowRange deletableRows(RowRange range) const;

    // --- the document's life
    void markSaved(); // a save completed: this is the clean state
    void forget();    // New or Open: a fresh history, nothing to undo

signals:
    // The pattern changed from an edit, its undo or its redo.
    void edited();

private:
    void push(PatternEdit *edit);
    PatternEdit *newEdit(const QString &text);
    void syncModified();
    void onModifiedMarked();
    void insertRows(int pos, RowStore rows, const QString &text);
    RowRange removeRows(RowRange range, const QString &text);
    RowMarks marks() const;

    Pattern &m_pattern;
    QUndoStack m_stack;
    bool m_applying = false;      // an edit is changing the pattern now
    bool m_outsideChange = false; // modified outside the stack since the save
    // The channel menu's own mark is the last outside change, and this was
    // m_outsideChange before it.
    bool m_menuMarkPending = false;
    bool m_outsideChangeBeforeMenu = false;
};

} // namespace rivelta
