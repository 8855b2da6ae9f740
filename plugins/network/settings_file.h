// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The settings file of the plugin's own, one per user.
#include "network_settings.h"

#include <QString>

namespace brxnet {

// $XDG_CONFIG_HOME/Rivelta/BRX_Network.conf (~/.config when unset) on
// Linux; the platform's per-user config folder elsewhere.
QString SettingsFilePath();

// A missing or damaged file gives DefaultSettings(): not configured. A file
// that is there but cannot be used sets *problem (when given) to why, for the
// user; a missing one leaves it empty.
NetworkSettings LoadSettings(const QString &path, QString *problem = nullptr);

// Written beside the target and renamed over it only when complete, so a
// failed write leaves the old file whole. False with a message on failure.
bool SaveSettings(const QString &path, const NetworkSettings &s, QString *error);

} // namespace brxnet
