// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>

namespace pinscope {

// The help button's glyph: a question mark in a circle, with a greyed image for
// the disabled state.
QIcon helpGlyph();

} // namespace pinscope
