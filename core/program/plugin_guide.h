// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the guide pages that ship with rivelta lie.
#include <QString>

namespace rivelta {

// The installed page beside the program (<bin>/../share/rivelta/<page>), else
// the copy in the build tree; the installed place when neither exists.
QString guidePagePath(const QString &applicationDir, const QString &page);

// The users' page about the plugins we ship and how to get or write more.
QString pluginGuidePath(const QString &applicationDir);

} // namespace rivelta
