// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The plugin the editor loaded last (its saved BRXPFilename), read without
// writing anything: a player may run as a service whose settings folder is
// read-only, or beside a running editor.
#include <QString>

namespace rivelta {

class SettingsStore;

struct DefaultPlugin
{
    QString path;    // empty: none saved, or its file is gone
    QString refusal; // set when the editor's last start crashed in its reload
};

// Reads from an open store; a failed read throws Error, as the store does.
DefaultPlugin defaultPluginOf(SettingsStore &store);
// The current user's store; a store that cannot be read gives no plugin.
DefaultPlugin defaultPlugin();

} // namespace rivelta
