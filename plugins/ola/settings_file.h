// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The plugin's own settings file, BRX_OLA.conf, one per user. A missing or
// damaged file gives the defaults: universe 1, address 1, on/off.
#include "ola_settings.h"
#include "plugin_settings_file.h"

namespace brxola {

using SettingsFile = brxplugin::PluginSettingsFile<OlaSettings>;

const SettingsFile &settingsFile();

} // namespace brxola
