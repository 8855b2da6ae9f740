// SPDX-License-Identifier: GPL-3.0-or-later
#include "audio_output.h"

#include <algorithm>

namespace rivelta::audio {

// Reads an output's text into a kind and a device name, and writes it back. The fixed words must
// match whole and in lower case. Text that is accepted comes back unchanged: "alsa:hw:1,0" is cut
// after its prefix into the device "hw:1,0", and the prefix is put in front again.
std::optional<AudioOutput> parseAudioOutput(const QString &text)
{
    if (text == QLatin1String("auto"))
        return AudioOutput{AudioOutput::Kind::Auto, {}};
    if (text == QLatin1String("pulse"))
        return AudioOutput{AudioOutput::Kind::Pulse, {}};
    if (text == QLatin1String("alsa"))
        return AudioOutput{AudioOutput::Kind::Alsa, {}};
    const QLatin1String alsaPrefix("alsa:");
    if (text.startsWith(alsaPrefix)) {
        const QString device = text.mid(alsaPrefix.size());
        // An ALSA device name is printable text without blanks.
        const bool printable =
            std::all_of(device.begin(), device.end(), [](QChar c) { return c.isPrint() && !c.isSpace(); });
        // A bare "alsa:" falls through to the empty result; the default device is spelled "alsa".
        if (!device.isEmpty() && printable)
            return AudioOutput{AudioOutput::Kind::Alsa, device};
    }
    return std::nullopt;
}

QString audioOutputText(const AudioOutput &output)
{
    switch (output.kind) {
    case AudioOutput::Kind::Auto:
        return QStringLiteral("auto");
    case AudioOutput::Kind::Pulse:
        return QStringLiteral("pulse");
    case AudioOutput::Kind::Alsa:
        break;
    }
    return output.device.isEmpty() ? QStringLiteral("alsa") : QStringLiteral("alsa:") + output.device;
}

} // namespace rivelta::audio
