// SPDX-License-Identifier: GPL-3.0-or-later
#include "default_plugin.h"

#include "error.h"
#include "plugin_reload.h"
#include "regular_file.h"
#include "settings_names.h"
#include "settings_store.h"

namespace rivelta {

DefaultPlugin defaultPluginOf(SettingsStore &store)
{
    // The editor marks a reload in progress; found set, the plugin crashed
    // it, and would crash the player too.
    const QString interrupted = store.readText(settings::kBRXPReloading);
    if (!interrupted.isEmpty())
        return {QString(), interruptedReloadText(interrupted)};
    const QString path = store.readText(settings::kBRXPFilename);
    return {isRegularFile(path) ? path : QString(), QString()};
}

DefaultPlugin defaultPlugin()
{
    SettingsStore store;
    if (!store.openKey(settings::kKeyPath, false))
        return {};
    try {
        return defaultPluginOf(store);
    } catch (const Error &) {
        return {};
    }
}

} // namespace rivelta
