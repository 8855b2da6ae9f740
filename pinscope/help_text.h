// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace pinscope {

// The text of the help box: its lines joined by a single carriage return.
QString helpText();

} // namespace pinscope
