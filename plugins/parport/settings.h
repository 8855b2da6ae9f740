// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The plugin's own per-user settings: which port, which kind of rig, how long
// a latch pulse lasts. Kept in a small key=value file of the plugin's own.
#include "rig_frame.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace brxparport {

struct Settings
{
    // A device path (/dev/parport0) or a base address in hex (378h, 0xD000).
    QString port = QStringLiteral("378h");
    RigMode mode = RigMode::Triac;
    uint32_t pulseLoops = kDefaultPulseLoops;

    bool operator==(const Settings &) const = default;
};

inline constexpr uint32_t kMaxPulseLoops = 1000000;

// $XDG_CONFIG_HOME/Rivelta/BRX_Parport.conf (the platform's config folder
// elsewhere).
QString defaultSettingsPath();

// The text of a settings file; empty when it holds a line or a value that
// makes no sense.
std::optional<Settings> parseSettings(const QByteArray &bytes);

// A missing key takes its default; a file that cannot be read, or holds a line
// or a value that makes no sense, gives the defaults as a whole: half a damaged
// file is no better guess than none.
Settings loadSettings(const QString &path);
// Atomic: the old file stays whole when the write fails. On failure returns
// false and says why in *error.
bool saveSettings(const QString &path, const Settings &settings, QString *error);

QString modeName(RigMode mode);

} // namespace brxparport
