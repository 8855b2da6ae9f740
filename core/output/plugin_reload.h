// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The silent reload of the previous run's plugin at start, safe against a
// plugin that crashes while it loads: without that, its saved path would
// crash every later start too, and the user could only edit the settings by
// hand.
#include <QString>
#include <functional>

namespace rivelta {

class SettingsStore;

struct PluginReload
{
    enum class Outcome {
        NothingToLoad, // no saved path, or it names no regular file
        Loaded,
        Failed,      // the plugin refused to load; its path stays for the next start
        Interrupted, // the last start's reload never returned: not tried again
    };
    Outcome outcome = Outcome::NothingToLoad;
    QString path;
};

// A reload left marked by the last start is not tried again: the saved path
// and the mark are emptied, and the outcome is Interrupted with that path, so
// the caller can tell the user once. Otherwise, when the saved path names a
// regular file, the mark is set to it, load(path) runs, and the mark is
// emptied again. A failed read or write of the store throws Error, as the
// store does; the plugin is then not loaded.
PluginReload restorePluginOfLastRun(SettingsStore &store, const std::function<bool(const QString &)> &load);

// What the user is told after an Interrupted reload.
QString interruptedReloadText(const QString &path);

} // namespace rivelta
