// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The delay of an audio output: how much later than its device reports a
// song's position the audience hears it (an FM transmitter adds 250 to
// 550 ms, a wireless speaker some 100 to 300), less how long the lamps take
// to light. It belongs to the machine and its sound path, not to the show:
// the settings keep one value per output name, and every song played on
// that output has it added to its own offset (SongSteps::onOutput), while
// the pattern's music file stays as it is.
#include <QString>

#include <chrono>

namespace rivelta {

// Lamps may lag the sound by up to two seconds; a sound path may add up to
// ten (a stream to a distant speaker).
inline constexpr std::chrono::milliseconds kMinOutputDelay{-2000};
inline constexpr std::chrono::milliseconds kMaxOutputDelay{10000};

struct SavedOutputDelay
{
    std::chrono::milliseconds delay{0};
    // A value was saved, but no whole number of milliseconds within the
    // bounds: it was ignored, and the delay is 0.
    bool damaged = false;
};

// The delay saved for the output named output ("pulse", "alsa:hw:1,0", as
// audioOutputText writes it): 0 when none is saved or the settings cannot
// be read.
SavedOutputDelay readOutputDelay(const QString &output);
// Saves the delay (kept within the bounds) for output. Throws Error "Failed
// to set data for '<output>'" when the settings cannot be written.
void writeOutputDelay(const QString &output, std::chrono::milliseconds delay);

} // namespace rivelta
