// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One undoable change of the pattern: a list of row splices (rows out, rows
// in, at a place) and the start and stop rows before and after. Undo keeps
// only the rows it touched, so undoing a delete of a million rows holds those
// rows and nothing else of the pattern.
#include "row_store.h"

#include <QUndoCommand>
#include <vector>

namespace rivelta {

class Pattern;

struct RowMarks
{
    int start;
    int stop;
};

struct RowSplice
{
    int pos;
    RowStore removed;  // the rows as they stood before
    RowStore inserted; // the rows that took their place
};

class PatternEdit : public QUndoCommand
{
public:
    // Cell selections made while a key is held share this id and merge.
    static constexpr int kHeldSelectionId = 1;

    // applying is raised while the edit changes the pattern, so that the
    // owner can tell an edit's own changes from those made outside.
    PatternEdit(Pattern &pattern, bool &applying, const QString &text);

    void addSplice(RowSplice splice) { m_splices.push_back(std::move(splice)); }
    void setMarks(RowMarks before, RowMarks after);
    // A selection that continues a held key: merges into the edit before it.
    void setContinuesHeldKey(bool continues) { m_continuesHeldKey = continues; }
    void setMergeable(bool mergeable) { m_mergeable = mergeable; }

    void redo() override;
    void undo() override;
    int id() const override { return m_mergeable ? kHeldSelectionId : -1; }
    bool mergeWith(const QUndoCommand *other) override;

private:
    void applyMarks(RowMarks marks);

    Pattern &m_pattern;
    bool &m_applying;
    std::vector<RowSplice> m_splices;
    RowMarks m_before{1, 1};
    RowMarks m_after{1, 1};
    bool m_hasMarks = false;
    bool m_mergeable = false;
    bool m_continuesHeldKey = false;
};

} // namespace rivelta
