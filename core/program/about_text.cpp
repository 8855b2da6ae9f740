// SPDX-License-Identifier: GPL-3.0-or-later
#include "about_text.h"

#include <QDir>

namespace rivelta {

namespace {
// The plugin interface has a licence of its own, so that a plugin may be
// shipped under any licence: the box names both.
const QString kLicence =
    QStringLiteral("Licence: GPL-3.0-or-later (GNU General Public License, version 3 or any later version), "
                   "without any warranty.\r"
                   "The plugin interface (brx_plugin.h) and the example plugin: MIT.");
} // namespace

QString aboutText(const QString &version, const QString &pluginFolder)
{
    return QStringLiteral("Rivelta %1\r"
                          "Draws light patterns and plays them through an output plugin.\r"
                          "%2\r"
                          "\r"
                          "Output plugins (BRX_*) are in:\r%3")
        .arg(version, kLicence, QDir::toNativeSeparators(pluginFolder));
}

} // namespace rivelta
