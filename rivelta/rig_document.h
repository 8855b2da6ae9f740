// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The rig being shown and edited in the rig preview: the rig, its picture
// as read, the file it came from, and every change as one step on its own
// undo stack (apart from the pattern's: undoing a lamp's move never undoes
// a cell). Modified while the stack is away from its clean state.
#include "rig.h"

#include <QImage>
#include <QObject>
#include <QString>
#include <QUndoStack>

namespace rivelta {

class RigDocument : public QObject
{
    Q_OBJECT
public:
    explicit RigDocument(QObject *parent = nullptr);

    const Rig &rig() const { return m_rig; }
    // The picture as read; null without one, or when it could not be read.
    const QImage &picture() const { return m_picture; }
    // Why the rig's picture is not shown; empty when nothing went wrong.
    const QString &pictureProblem() const { return m_pictureProblem; }
    // The rig file; empty for a new rig never saved.
    const QString &filePath() const { return m_filePath; }
    bool isModified() const { return !m_undo.isClean(); }
    QUndoStack &undoStack() { return m_undo; }

    // An empty rig without a picture or a file; the undo history goes.
    void newRig();
    // Reads the rig file; on an error (raised as Error) nothing changes. A
    // picture that cannot be read leaves the rig on a plain background, its
    // name kept in the rig, and says why in pictureProblem().
    void load(const QString &path);
    // Saves atomically and makes path the rig's file; raises Error.
    void save(const QString &path);

    // --- edits: each is one undo step
    // Lamp index takes lamp's place, moved or changed.
    void setLamp(int index, const RigLamp &lamp, const QString &what);
    // Returns the new lamp's index.
    int addLamp(const RigLamp &lamp);
    void removeLamp(int index);
    // The picture at path (empty: none); raises Error when it cannot be read.
    void setPicture(const QString &path);

    // The lowest channel without a lamp; 0 when every channel has one.
    int freeChannel() const;

    // What the edits set: the rig with its picture and the reason it shows none.
    struct State
    {
        Rig rig;
        QImage picture;
        QString pictureProblem;
    };
    void applyState(const State &state);
    State state() const { return {m_rig, m_picture, m_pictureProblem}; }

signals:
    // The rig or its picture changed: an edit, an undo, a load.
    void rigChanged();
    // The file or the modified state changed.
    void fileStateChanged();

private:
    void pushEdit(State after, const QString &what);

    Rig m_rig;
    QImage m_picture;
    QString m_pictureProblem;
    QString m_filePath;
    QUndoStack m_undo;
};

} // namespace rivelta
