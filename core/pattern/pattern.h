// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one document of rivelta: the rows (row 0 the channel mask, rows 1..n-1
// the steps, the last one the trailing row), the start row, stop row and
// speed that travel with them, and the two flags. Where playback stands is
// the playback engine's, not the document's.
//
// The toolbar's controls show the settings; this class is their model. It
// knows no view: it says what changed through the signals, which are emitted
// synchronously, in the order the operations take their steps.
#include "channels.h"
#include "row_store.h"

#include <QObject>

namespace rivelta {

inline constexpr int kRowMin = 1;
inline constexpr int kRowMax = 9999999;
inline constexpr int kSpeedMin = 0;
inline constexpr int kSpeedMax = 800;
inline constexpr int kDefaultSpeed = 700;

class Pattern : public QObject
{
    Q_OBJECT
public:
    explicit Pattern(QObject *parent = nullptr);

    // --- readers
    int rowCount() const { return m_rows.size(); }
    // Row r; empty when r lies outside the rows.
    QByteArray row(int r) const { return (r >= 0 && r < m_rows.size()) ? m_rows.row(r) : QByteArray(); }
    // Character k (1-based) of row r; '\0' when r or k lies outside the rows.
    char charAt(int r, int k) const { return (r >= 0 && r < m_rows.size()) ? m_rows.at(r, k) : '\0'; }
    bool channelEnabled(int k) const { return charAt(0, k) == '1'; }
    const RowStore &rows() const { return m_rows; }
    int startRow() const { return m_startRow; }
    int stopRow() const { return m_stopRow; }
    int speed() const { return m_speed; }
    bool modified() const { return m_modified; }
    bool stopPinned() const { return m_stopPinned; }

    // --- operations
    void buildDefault();
    void reset();
    void selectCell(int r, int c); // grid row r, column c (0-based)
    void toggleChannel(int k);     // k = 1..32
    // Takes the rows over; a list of fewer than two rows is completed with
    // the default mask row and an all-"0" step row.
    void replaceRows(RowStore rows);

    // Set by the program: clamped into 1..9999999, change handling on change.
    void setStartRow(int value);
    void setStopRow(int value);
    // Typed by the user: taken as it is until the control loses the focus.
    void setStartRowTyped(int value);
    void setStopRowTyped(int value);
    // Set by the program: clamped into 0..800, no change handling.
    void setSpeed(int value);

    // Rows pos..pos+removeCount-1 give way to the rows of inserted: the one
    // primitive of every row command and its undo. Leaves the flags alone;
    // rows put after the last one scroll into view as appended rows do.
    void spliceRows(int pos, int removeCount, const RowStore &inserted);

    void setModified(bool value) { m_modified = value; }
    // The stop row was set by the user while the pattern grew: rows added at
    // the end no longer move it.
    void pinStop() { m_stopPinned = true; }
    // Sets the modified flag as an edit does, and says so.
    void markModified();

    static int clampRow(int value);
    // What a selection makes of a step character: "0" and "1" swap, any
    // other character stays.
    static char toggledChar(char c) { return c == '0' ? '1' : c == '1' ? '0' : c; }
    static int clampSpeed(int value);

signals:
    void rowCountChanged(int n);     // the number of rows is now n
    void contentsChanged();          // characters of the rows changed
    void rowAppended(int n);         // a row was added at the end: n rows now
    void startRowChanged(int value); // the start row is now value
    void stopRowChanged(int value);
    void speedChanged(int value); // set by the program (no change handling)
    void modifiedMarked();        // an edit or a setting set the modified flag

private:
    void applyStartRow(int value);
    void applyStopRow(int value);
    void setDefaultRows();

    RowStore m_rows;
    int m_startRow = 1;
    int m_stopRow = 1;
    int m_speed = kDefaultSpeed;
    bool m_modified = false;
    bool m_stopPinned = false;
};

} // namespace rivelta
