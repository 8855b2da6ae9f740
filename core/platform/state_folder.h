// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The per-user folder for what the program keeps between runs that is no
// setting: the recovery copy of an unsaved pattern, the journals of saves
// in progress.
#include <QString>

namespace rivelta {

// $XDG_STATE_HOME/rivelta, ~/.local/state/rivelta when the variable is
// unset, empty or not an absolute path. Not created here.
QString userStateFolder();

} // namespace rivelta
