// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The recovery copy of a window's unsaved pattern, kept in the state folder's
// "recovery" so that a kill or a crash loses at most the last half minute of
// edits. One window's copy is three files of one name:
//   ID.LTP   the pattern, replaced whole at each write
//   ID.info  the file it belongs to, and that file's stamp as opened
//   ID.lock  the lock of the window's process, for as long as it lives
// A copy whose lock names a process that is gone belongs to a window that
// ended without cleaning up (killed, crashed): the next start offers it back.
#include "file_stamp.h"
#include "ltp_writer.h"

#include <QLockFile>
#include <QString>
#include <memory>
#include <vector>

namespace rivelta {

// What a copy was made of, besides the rows.
struct RecoveryOrigin
{
    QString filePath; // empty: never opened nor saved
    FileStamp stamp;  // of that file when it was opened or last saved
};

// One window's copy.
class RecoveryCopy
{
public:
    RecoveryCopy();
    ~RecoveryCopy(); // the lock goes; the files stay (remove() takes them)
    RecoveryCopy(const RecoveryCopy &) = delete;
    RecoveryCopy &operator=(const RecoveryCopy &) = delete;

    // Writes the copy anew, each file whole (written beside, then renamed).
    // False when it could not be written.
    bool write(const RowStore &rows, const LtpSettings &settings, const RecoveryOrigin &origin);
    // The pattern saved or dropped: the copy is no longer needed.
    void remove();
    bool exists() const { return m_written; }
    QString patternPath() const;

private:
    bool lock();

    QString m_stem; // folder and ID
    std::unique_ptr<QLockFile> m_lock;
    bool m_written = false;
};

// A copy left by a window that is gone, held (locked) by this process from
// the moment it is found until it is released or removed, so that two starts
// never offer the same copy.
class LeftCopy
{
public:
    LeftCopy(QString stem, std::unique_ptr<QLockFile> lock);
    ~LeftCopy();
    LeftCopy(const LeftCopy &) = delete;
    LeftCopy &operator=(const LeftCopy &) = delete;

    QString patternPath() const;
    RecoveryOrigin origin() const;
    qint64 writtenMs() const; // when the copy was last written
    // Dropped: its files go.
    void remove();

private:
    QString m_stem;
    std::unique_ptr<QLockFile> m_lock;
};

// The copies of windows that are gone, newest first.
std::vector<std::unique_ptr<LeftCopy>> findLeftCopies();

// How often a modified pattern is copied: 30 s, or what the environment
// variable RIVELTA_RECOVERY_INTERVAL_MS asks for (meant for tests).
int recoveryIntervalMs();

} // namespace rivelta
