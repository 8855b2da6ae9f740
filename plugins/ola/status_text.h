// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The plugin's state in plain words, for the Configure dialog.
#include "ola_output.h"

#include <QString>

namespace brxola {

QString statusText(const OutputStatus &s);

// One line under the universe list: asking, failed, or what to do when empty.
QString universeListNote(const UniverseList &list, LinkState state);

// "Dummy Device (output port 0), ..." or "nothing patched".
QString patchedDevicesText(const UniverseInfo &u);

} // namespace brxola
