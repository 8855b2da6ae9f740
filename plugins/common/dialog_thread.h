// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A plugin may show a dialog only inside a widgets application and only on
// its GUI thread; a headless host or a call from another thread gets none.
namespace brxplugin {

bool canShowDialogs();

} // namespace brxplugin
