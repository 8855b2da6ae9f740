// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Lite Pattern files on disk: reading one whole and checked before anything
// changes, applying it to the pattern, and saving so that a failed save never
// destroys the file that was there.
#include "file_stamp.h"
#include "ltp_reader.h"
#include "ltp_writer.h"

#include <QString>
#include <functional>

namespace rivelta {

class Pattern;

// Reads and converts the whole file. Throws Error "Cannot open file <path>"
// (also for anything that is not a regular file, such as a named pipe), a
// value's conversion failure, a refusal of a file without pattern lines, with
// a zero byte or with too many pattern lines, or a lack of memory.
// A file with a single pattern line gets one all-"0" step row added.
// A save of the file that was cut off (its journal is still there) is rolled
// back first. When info is given it tells that, and the file's stamp.
struct LtpFileInfo
{
    FileStamp stamp;         // of the bytes read, hash included
    bool rolledBack = false; // a cut save was undone before the read
};
LtpContent readLtpFile(const QString &path, LtpFileInfo *info = nullptr);

// Applies the settings in file order (start and stop row with their change
// handling; speed set, then speedHandling run even when it did not change),
// then replaces the rows, which clears the modified flag.
void applyLtpContent(Pattern &pattern, LtpContent content, const std::function<void()> &speedHandling);

// Saves through saveFile (file_save.h): the old file stays whole on failure
// and keeps its mode, owner, group and hard links. Throws Error "Cannot
// create file <path>" (with the reason when a special file sits at path, or
// when a save in place could keep no copy of the old bytes) or "Stream write
// error". When saved is given, it gets the stamp of the file as written.
void saveLtpFile(const QString &path, const RowStore &rows, const LtpSettings &settings, FileStamp *saved = nullptr);

} // namespace rivelta
