// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace rivelta {

// Names the running application and gives it its icon. No display name is
// set: the window system would append it to every title, and box and dialog
// captions must read exactly as designed.
void setUpApplication();

} // namespace rivelta
