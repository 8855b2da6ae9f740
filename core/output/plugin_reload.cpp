// SPDX-License-Identifier: GPL-3.0-or-later
#include "plugin_reload.h"

#include "outside_text.h"
#include "regular_file.h"
#include "settings_names.h"
#include "settings_store.h"

namespace rivelta {

// Guards the start-up load with a mark kept in the settings store: the mark holds the path while
// load runs and is empty otherwise. If the program dies inside load, the line that empties the
// mark is never reached, so the next start finds it and returns Interrupted before load can be
// called.
PluginReload restorePluginOfLastRun(SettingsStore &store, const std::function<bool(const QString &)> &load)
{
    namespace names = settings;
    const QString interrupted = store.readText(names::kBRXPReloading);
    if (!interrupted.isEmpty()) {
        // The path goes first: if emptying the mark then throws, the mark still blocks a load at
        // the next start.
        store.writeText(names::kBRXPFilename, QString());
        store.writeText(names::kBRXPReloading, QString());
        return {PluginReload::Outcome::Interrupted, interrupted};
    }
    const QString path = store.readText(names::kBRXPFilename);
    if (!isRegularFile(path))
        return {PluginReload::Outcome::NothingToLoad, path};
    store.writeText(names::kBRXPReloading, path);
    const bool loaded = load(path);
    // A load that returns false gets here too, so only one that never returns or throws leaves the
    // mark set.
    store.writeText(names::kBRXPReloading, QString());
    return {loaded ? PluginReload::Outcome::Loaded : PluginReload::Outcome::Failed, path};
}

QString interruptedReloadText(const QString &path)
{
    return QStringLiteral("The output plugin %1 was not loaded this time: Rivelta stopped while "
                          "loading it at the last start. Load it again from the Hardware Output "
                          "menu once it has been fixed.")
        .arg(shownInBox(path));
}

} // namespace rivelta
