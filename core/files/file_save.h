// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Saving a file so that a failed save never leaves it damaged, and a save
// changes nothing of the file but its contents.
#include "file_stamp.h"

#include <QByteArrayView>
#include <QString>
#include <functional>

namespace rivelta {

// Takes one piece of the contents; false when it could not be written.
using ByteSink = std::function<bool(QByteArrayView)>;
// Hands the whole contents to the sink, piece by piece; false as soon as the
// sink refused a piece.
using ContentWriter = std::function<bool(const ByteSink &)>;

enum class SaveResult {
    Saved,
    NotRegularFile, // a named pipe, a device or another special file: left alone
    CannotCreate,   // neither a new file beside it nor the file itself may be written
    WriteFailed,    // the contents could not be written (a full disk); the old file is whole
    NoJournal,      // a save in place could keep no copy of the old bytes: nothing was written
};

// Writes the contents to path.
// - Where the folder takes a new file, the contents go to a new file beside
//   the target, which then replaces it in one rename: a crash at any moment
//   leaves either the old file or the new one. The new file gets the old
//   one's mode, and its owner and group where this user may give them.
// - Where the folder takes no new file but the file itself may be written,
//   and for a file with several hard links (a new file would break them),
//   the contents are written into the file itself. Its old bytes are first
//   kept in a journal (save_journal.h), synced before the first byte is
//   overwritten: they are written back when the write fails, and a save cut
//   off by a kill or a crash is rolled back at the next open or start.
// Before a new file is made beside the target, the hidden temporaries of
// earlier saves of it that no live process writes any more are removed.
// A symbolic link is followed and stays a link. A file that is not writable
// is not replaced, even where its folder would allow it.
// When written is given, it gets the stamp of the file as saved, hash included.
SaveResult saveFile(const QString &path, const ContentWriter &writeContents, FileStamp *written = nullptr);

// Throws the Error that tells why the save of path failed: "Cannot create
// file <path>" (with the reason when a special file sits at path, or when a
// save in place could keep no copy of the old bytes) or "Stream write error".
// Returns when it was saved.
void throwUnlessSaved(SaveResult result, const QString &path);

} // namespace rivelta
