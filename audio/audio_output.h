// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where a song is played: "auto" (PulseAudio or PipeWire when a sound server
// runs, else ALSA), "pulse" (the sound server), "alsa" (the default ALSA
// device) or "alsa:DEVICE" (an ALSA device by name, e.g. "alsa:hw:1,0", for a
// board with no sound server).
#include <QString>

#include <optional>

namespace rivelta::audio {

struct AudioOutput
{
    enum class Kind { Auto, Pulse, Alsa };
    Kind kind = Kind::Auto;
    QString device; // ALSA only; empty: "default"

    bool operator==(const AudioOutput &) const = default;
};

// Empty when text is none of the forms above.
std::optional<AudioOutput> parseAudioOutput(const QString &text);
// The text parseAudioOutput reads back.
QString audioOutputText(const AudioOutput &output);

} // namespace rivelta::audio
