// SPDX-License-Identifier: GPL-3.0-or-later
#include "state_folder.h"

#include <QDir>

namespace rivelta {

// Puts the path together from the environment or the home folder at each call, without checking
// that the folder exists.
QString userStateFolder()
{
    QString base = qEnvironmentVariable("XDG_STATE_HOME");
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = QDir::homePath() + QStringLiteral("/.local/state");
    return base + QStringLiteral("/rivelta");
}

} // namespace rivelta
