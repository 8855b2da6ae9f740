// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The journal of a save that writes a file in place (a file with several
// hard links, or one in a folder that takes no new file): the file's old
// bytes, kept in a file of their own and synced before the first byte of the
// file is overwritten, removed once the new bytes are synced. A save cut off
// at any moment in between (a kill, a crash) is undone from it at the next
// open of the file or the next start.
//
// The journal stands beside the file as ".NAME.rivelta-journal", or in the
// state folder's "journals" as "DEV-INO.journal" when the file's folder takes
// no new file; a journal beside the file leaves a link "DEV-INO.link" to it
// there, so that a start, or an open through another of the file's names,
// finds it too. Its layout, integers little-endian:
//   "RVJOURN1" | device u64 | inode u64 | old size u64 | path length u32 |
//   SHA-1 of every other byte (20 bytes) | the file's path | the old bytes
// A journal cut short while it was written (when the file was not touched
// yet) fails its sum and is dropped.
#include <QString>
#include <QStringList>

#ifndef _WIN32
#include <QByteArray>
#include <sys/stat.h>
#endif

namespace rivelta {

// Puts the file at path back as it was before a save that was cut off, when
// that save's journal is still there. True when the file was put back.
bool rollBackCutSave(const QString &path);

// The same for every journal the state folder lists: the files put back.
QStringList rollBackCutSaves();

// The line that tells the user which files were put back (by their names).
QString putBackNotice(const QStringList &paths);

#ifndef _WIN32

// One save's journal, from before the first byte of the file is overwritten
// until the new bytes are synced.
class SaveJournal
{
public:
    SaveJournal() = default;
    ~SaveJournal();
    SaveJournal(const SaveJournal &) = delete;
    SaveJournal &operator=(const SaveJournal &) = delete;

    // Copies the old bytes of the file at target (open for reading and
    // writing on fd, with identity st) into a journal and syncs it. False
    // when no journal could be kept: the file is untouched.
    bool keep(int fd, const QByteArray &target, const struct stat &st);
    // After a failed write: puts the old bytes back. The journal stays when
    // that fails too, for the next open to finish the job.
    bool putBack(int fd);
    // The new bytes are synced: the journal goes.
    void discard();

private:
    bool createBeside(const QByteArray &target, const struct stat &st);
    bool createInStateFolder(const struct stat &st);

    int m_fd = -1;
    QByteArray m_path;
    QByteArray m_link;
    qint64 m_dataOffset = 0;
    qint64 m_oldSize = 0;
};

#endif

} // namespace rivelta
