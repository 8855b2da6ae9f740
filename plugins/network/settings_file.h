// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The plugin's own settings file, BRX_Network.conf, one per user. A missing
// or damaged file gives defaultSettings(): not configured.
#include "network_settings.h"
#include "plugin_settings_file.h"

namespace brxnet {

using SettingsFile = brxplugin::PluginSettingsFile<NetworkSettings>;

const SettingsFile &settingsFile();

} // namespace brxnet
