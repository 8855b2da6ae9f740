// SPDX-License-Identifier: GPL-3.0-or-later
#include "rig_document.h"

#include "error.h"
#include "rig_file.h"
#include "rig_picture.h"

#include <QUndoCommand>

namespace rivelta {
namespace {

// One change of the rig: the whole rig before and after (32 lamps at most,
// and the picture is shared, not copied).
class RigEdit : public QUndoCommand
{
public:
    RigEdit(RigDocument &document, RigDocument::State before, RigDocument::State after, const QString &what)
        : QUndoCommand(what), m_document(document), m_before(std::move(before)), m_after(std::move(after))
    {}
    // QUndoStack::push() calls redo() at once, so this also carries out the edit the first time.
    void redo() override { m_document.applyState(m_after); }
    void undo() override { m_document.applyState(m_before); }

private:
    // A plain reference is enough: the edit is owned by the undo stack, which is a member of this
    // document.
    RigDocument &m_document;
    RigDocument::State m_before;
    RigDocument::State m_after;
};

} // namespace

RigDocument::RigDocument(QObject *parent) : QObject(parent)
{
    // cleanChanged comes only when the stack crosses its clean state, so newRig(), load() and
    // save() emit fileStateChanged themselves.
    connect(&m_undo, &QUndoStack::cleanChanged, this, &RigDocument::fileStateChanged);
}

void RigDocument::applyState(const State &state)
{
    // All three are replaced before the signal, so that a listener never sees a rig with another
    // rig's picture.
    m_rig = state.rig;
    m_picture = state.picture;
    m_pictureProblem = state.pictureProblem;
    emit rigChanged();
}

void RigDocument::pushEdit(State after, const QString &what)
{
    // The members still hold the old rig here, so state() is the before side; they change only
    // when push() runs redo().
    m_undo.push(new RigEdit(*this, state(), std::move(after), what));
}

void RigDocument::newRig()
{
    // The history and the path go before applyState(), whose rigChanged makes listeners read them.
    m_undo.clear();
    m_filePath.clear();
    applyState(State());
    emit fileStateChanged();
}

void RigDocument::load(const QString &path)
{
    State loaded;
    // Everything is read into a local first. When this throws, the rig, its path and its history
    // are still untouched.
    loaded.rig = readRigFile(path);
    if (!loaded.rig.picturePath.isEmpty())
        loaded.picture = readRigPicture(loaded.rig.picturePath, loaded.pictureProblem);
    m_undo.clear();
    m_filePath = path;
    applyState(loaded);
    emit fileStateChanged();
}

void RigDocument::save(const QString &path)
{
    // Throws before the path and the clean mark are set, so a failed save leaves the rig modified.
    saveRigFile(path, m_rig);
    m_filePath = path;
    m_undo.setClean();
    emit fileStateChanged();
}

void RigDocument::setLamp(int index, const RigLamp &lamp, const QString &what)
{
    // An equal lamp is ignored too; otherwise an edit without effect would add an undo step and
    // mark the rig modified.
    if (index < 0 || size_t(index) >= m_rig.lamps.size() || m_rig.lamps[size_t(index)] == lamp)
        return;
    State after = state();
    after.rig.lamps[size_t(index)] = lamp;
    pushEdit(std::move(after), what);
}

int RigDocument::addLamp(const RigLamp &lamp)
{
    State after = state();
    after.rig.lamps.push_back(lamp);
    pushEdit(std::move(after), tr("Add Lamp"));
    // The push has already applied the edit, so the new lamp is the last one: after adding to
    // three lamps this returns 3.
    return int(m_rig.lamps.size()) - 1;
}

void RigDocument::removeLamp(int index)
{
    if (index < 0 || size_t(index) >= m_rig.lamps.size())
        return;
    State after = state();
    after.rig.lamps.erase(after.rig.lamps.begin() + index);
    pushEdit(std::move(after), tr("Remove Lamp"));
}

void RigDocument::setPicture(const QString &path)
{
    State after = state();
    after.rig.picturePath = path;
    after.pictureProblem.clear();
    after.picture = QImage();
    if (!path.isEmpty()) {
        QString problem;
        after.picture = readRigPicture(path, problem);
        // Stricter than load(): a picture the user picks must be readable. Only the copy has
        // changed so far, so the throw leaves the rig alone.
        if (after.picture.isNull())
            throw Error(problem);
    }
    pushEdit(std::move(after), path.isEmpty() ? tr("Remove Picture") : tr("Choose Picture"));
}

int RigDocument::freeChannel() const
{
    // Channels count from 1, which leaves 0 free to mean none. With lamps on 1, 2 and 4 the result
    // is 3.
    for (int c = 1; c <= kChannels; ++c)
        if (!m_rig.lampOfChannel(c))
            return c;
    return 0;
}

} // namespace rivelta
