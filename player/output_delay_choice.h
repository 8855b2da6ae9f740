// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The delay of the output the songs play on (output_delay.h): the one
// --output-delay gives, else the one the settings keep for --audio-sink's
// output (as the editor saves it), else none.
#include "player_options.h"

#include <QString>

#include <chrono>

namespace rivelta {

struct OutputDelayChoice
{
    std::chrono::milliseconds delay{0};
    QString line; // which delay applies and why, for -v
    QString note; // a saved delay that was ignored: always told; else empty
};

OutputDelayChoice chooseOutputDelay(const PlayerOptions &options);
// Tells the note, and with -v the line, on standard error.
void tellOutputDelay(const OutputDelayChoice &choice, const PlayerOptions &options);

} // namespace rivelta
