// SPDX-License-Identifier: GPL-3.0-or-later
#include "plugin_loading.h"

#include "default_plugin.h"
#include "exit_status.h"
#include "outside_text.h"
#include "plugin_host.h"
#include "regular_file.h"

namespace rivelta {

QString pluginLoadFailure(PluginHost &host, const QString &path)
{
    if (!isRegularFile(path))
        return QStringLiteral("Cannot open file %1").arg(path);
    if (host.load(path))
        return {};
    // The editor's sentence, then why in the loader's or the plugin's words,
    // so a library for another machine, a missing dependency and a plugin
    // that refused its start can be told apart.
    QString text = QStringLiteral("%1: An error occurred while loading the BRXP. "
                                  "The file is damaged or not a valid BRX plugin.")
                       .arg(path);
    if (const QString why = host.loadError(); !why.isEmpty())
        text += u' ' + shownInBox(why);
    return text;
}

bool choosePlugins(const QStringList &named, bool quiet, QStringList &paths)
{
    paths = named;
    if (!paths.isEmpty())
        return true;
    const DefaultPlugin saved = defaultPlugin();
    if (!saved.refusal.isEmpty()) {
        tellUser(saved.refusal);
        return false;
    }
    if (saved.path.isEmpty()) {
        if (!quiet)
            tellUser(QStringLiteral("no output plugin (none given with -p, none saved by the editor): "
                                    "the show goes nowhere"));
        return true;
    }
    paths << saved.path;
    return true;
}

bool loadPlugins(PluginHost &host, const QStringList &paths)
{
    for (const QString &path : paths) {
        const QString failure = pluginLoadFailure(host, path);
        if (!failure.isEmpty()) {
            tellUser(failure);
            return false;
        }
    }
    return true;
}

} // namespace rivelta
