// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where a file that ships with rivelta lies: beside the installed program,
// else in the build tree (a program run from the build folder, the tests).
#include <QString>

namespace rivelta {

// installed when it exists, else built when that exists, else installed.
QString installedOrBuilt(const QString &installed, const QString &built);

// The folder of the plugins that ship with rivelta.
QString shippedOutputPluginFolder(const QString &applicationDir);

} // namespace rivelta
