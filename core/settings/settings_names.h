// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The key and the value names rivelta keeps between runs.
#include <QString>

namespace rivelta::settings {

inline const QString kKeyPath = QStringLiteral("Software\\Rivelta");

inline const QString kMainFormLeft = QStringLiteral("MainFormLeft");
inline const QString kMainFormTop = QStringLiteral("MainFormTop");
inline const QString kMainFormWidth = QStringLiteral("MainFormWidth");
inline const QString kMainFormHeight = QStringLiteral("MainFormHeight");
inline const QString kBRXPDir = QStringLiteral("BRXPDir");
inline const QString kLTPDir = QStringLiteral("LTPDir");
inline const QString kBRXPFilename = QStringLiteral("BRXPFilename");
// The path of the plugin being reloaded at start, written just before the
// reload and emptied right after it: found set, it tells that the reload
// never came back (the plugin crashed the program).
inline const QString kBRXPReloading = QStringLiteral("BRXPReloading");
// Playback keeps time (1) or runs as designed (0, or no value).
inline const QString kKeepTime = QStringLiteral("KeepTime");
// Stop also sends 0 on every channel (1), or leaves the last row lit (0, or
// no value).
inline const QString kStopLampsOff = QStringLiteral("StopLampsOff");
// The rig file the preview showed last, and whether the preview was shown
// (1) or hidden (0, or no value).
inline const QString kRigFile = QStringLiteral("RigFile");
inline const QString kRigPreviewShown = QStringLiteral("RigPreviewShown");

// The audio output the editor plays songs on, as rivelta-play's
// --audio-sink names it: "auto", "pulse", "alsa" or "alsa:DEVICE" (missing,
// or none of these: "auto").
inline const QString kAudioOutput = QStringLiteral("AudioOutput");
// How much later than its device reports it each audio output's sound is
// heard (output_delay.h): one integer of milliseconds per output, named as
// above, in a key of its own. The editor and rivelta-play both read it.
inline const QString kAudioOutputDelaysKeyPath = QStringLiteral("Software\\Rivelta\\AudioOutputDelays");

// rivelta-play's web password, never the password itself: a salted PBKDF2
// hash of it ("pbkdf2-sha256$ITERATIONS$SALT$HASH"), set with
// --set-web-password.
inline const QString kWebPasswordHash = QStringLiteral("WebPasswordHash");

} // namespace rivelta::settings
