// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The plugin's own settings file, one per user.
#include "ola_settings.h"

#include <QString>

namespace brxola {

// $XDG_CONFIG_HOME/Rivelta/BRX_OLA.conf (~/.config when unset) on Linux;
// the platform's per-user config folder elsewhere.
QString SettingsFilePath();

// A missing or damaged file gives the defaults: universe 1, address 1, on/off.
// A file that is there but cannot be used sets *problem (when given) to why,
// for the user; a missing one leaves it empty.
OlaSettings LoadSettings(const QString &path, QString *problem = nullptr);

// Written beside the target and renamed over it only when complete, so a
// failed write leaves the old file whole. False with a message on failure.
bool SaveSettings(const QString &path, const OlaSettings &s, QString *error);

} // namespace brxola
