// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A rig file made ready for the web page: its lamps as the page draws them
// (channel, name, place, colour, shape, size) and its picture's bytes.
#include "web_rig.h"

#include <QString>

namespace rivelta {

// Throws Error when the rig file cannot be read. A picture the page cannot
// show (missing, too large, of a kind browsers do not draw) leaves the rig
// without one, and warning says why; otherwise warning is empty.
web::WebRig webRigOf(const QString &path, QString &warning);

} // namespace rivelta
