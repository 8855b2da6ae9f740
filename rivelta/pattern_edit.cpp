// SPDX-License-Identifier: GPL-3.0-or-later
#include "pattern_edit.h"

#include "pattern.h"

namespace rivelta {

// Replays row splices and the start and stop rows on redo, and takes them back on undo. Pushing
// the edit runs redo(), so its splices and marks are filled in before that. Both directions raise
// the shared flag while they change the pattern.
PatternEdit::PatternEdit(Pattern &pattern, bool &applying, const QString &text)
    : QUndoCommand(text), m_pattern(pattern), m_applying(applying)
{}

void PatternEdit::setMarks(RowMarks before, RowMarks after)
{
    m_before = before;
    m_after = after;
    m_hasMarks = true;
}

void PatternEdit::applyMarks(RowMarks marks)
{
    if (!m_hasMarks)
        return;
    // Taken as they are: a value typed out of range comes back unclamped.
    m_pattern.setStartRowTyped(marks.start);
    m_pattern.setStopRowTyped(marks.stop);
}

void PatternEdit::redo()
{
    m_applying = true;
    for (const RowSplice &s : m_splices)
        m_pattern.spliceRows(s.pos, s.removed.size(), s.inserted);
    applyMarks(m_after);
    m_applying = false;
}

void PatternEdit::undo()
{
    m_applying = true;
    // Each position counts rows as the splices before it left them, so the last splice is taken
    // back first.
    for (auto s = m_splices.rbegin(); s != m_splices.rend(); ++s)
        m_pattern.spliceRows(s->pos, s->inserted.size(), s->removed);
    applyMarks(m_before);
    m_applying = false;
}

bool PatternEdit::mergeWith(const QUndoCommand *other)
{
    auto *next = static_cast<const PatternEdit *>(other);
    if (!next->m_continuesHeldKey)
        return false;
    // The merged edit is taken apart here: the stack deletes it next.
    auto *donor = const_cast<PatternEdit *>(next);
    for (RowSplice &s : donor->m_splices)
        m_splices.push_back(std::move(s));
    donor->m_splices.clear();
    if (next->m_hasMarks) {
        // This edit left the marks alone, so those before the later edit also stood before this
        // one.
        if (!m_hasMarks)
            m_before = next->m_before;
        m_after = next->m_after;
        m_hasMarks = true;
    }
    return true;
}

} // namespace rivelta
