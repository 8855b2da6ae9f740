// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A probe the save routine calls at each of its steps, so that a test can
// stop a save at a chosen point (a kill at byte N of the journal or of the
// new contents) and check what is left. Unset in the program.
#include <QtGlobal>

namespace rivelta {

enum class SaveStage {
    JournalWriting,  // bytes: the old bytes copied into the journal so far
    JournalSynced,   // the journal is whole on disk; the file not yet touched
    ContentsWriting, // bytes: the new contents written so far
    ContentsSynced,  // the new contents are on disk; the journal not yet gone
};

using SaveProbe = void (*)(SaveStage stage, qint64 bytes);

void setSaveProbe(SaveProbe probe);
void probeSave(SaveStage stage, qint64 bytes = 0);

} // namespace rivelta
