// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a file was when it was read or last saved: its size, modification
// time, identity and a hash of its bytes, so that a change made on disk by
// another program (or another window) since then can be told before a save
// overwrites it.
#include <QByteArray>
#include <QCryptographicHash>
#include <QString>

namespace rivelta {

struct FileStamp
{
    bool valid = false;
    qint64 size = 0;
    qint64 modifiedNs = 0; // modification time, ns since the epoch
    quint64 device = 0;
    quint64 inode = 0;
    qint64 takenNs = 0; // when the stamp was taken
    QByteArray hash;    // of the bytes read or written
};

// The hash every stamp uses.
inline constexpr auto kStampHash = QCryptographicHash::Sha1;

// Size, time and identity of the file at path (links followed) or of an open
// file, taken now; no hash. Not valid when there is no such file.
FileStamp stampOfPath(const QString &path);
#ifndef _WIN32
FileStamp stampOfOpenFile(int fd);
#endif

// The hash of the file's bytes now; empty when it cannot be read.
QByteArray hashOfFile(const QString &path);

// Whether the file at path no longer holds what stamp says it held. Size,
// time and identity decide when they differ; when they match but the time
// may mislead (a write in the same tick of a coarse clock as the read), the
// bytes are hashed. A file that is gone counts as unchanged: saving makes it
// anew.
bool changedOnDisk(const QString &path, const FileStamp &stamp);

} // namespace rivelta
