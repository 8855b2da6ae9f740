// SPDX-License-Identifier: GPL-3.0-or-later
#include "plugin_loading.h"

#include "plugin_host.h"
#include "regular_file.h"

namespace rivelta {

QString pluginLoadFailure(PluginHost &host, const QString &path)
{
    if (!isRegularFile(path))
        return QStringLiteral("Cannot open file %1").arg(path);
    if (host.load(path))
        return {};
    return QStringLiteral("%1: An error occurred while loading the BRXP. "
                          "The file is damaged or not a valid BRX plugin.")
        .arg(path);
}

} // namespace rivelta
