// SPDX-License-Identifier: GPL-3.0-or-later
// Runs the start's plugin reload on the settings of $XDG_CONFIG_HOME through
// the real plugin host, as a start of the program would: lets a test watch a
// plugin crash the process that reloads it. Prints the outcome.
#include "plugin_host.h"
#include "plugin_reload.h"
#include "settings_names.h"
#include "settings_store.h"

#include <cstdio>

int main()
{
    rivelta::PluginHost host;
    rivelta::SettingsStore store;
    store.openKey(rivelta::settings::kKeyPath, true);
    const rivelta::PluginReload reload =
        rivelta::restorePluginOfLastRun(store, [&host](const QString &path) { return host.load(path); });
    std::printf("%d\n", int(reload.outcome));
    host.freeAll();
    return 0;
}
