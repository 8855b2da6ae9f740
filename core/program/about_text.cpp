// SPDX-License-Identifier: GPL-3.0-or-later
#include "about_text.h"

#include <QDir>

namespace rivelta {

namespace {
// No licence has been chosen for the project yet; the box says so rather
// than name one.
const QString kLicence = QStringLiteral("Licence: not yet stated by the makers of this copy");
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
