// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where a song is on its device: what the song clock reads. The song player
// is one; a test's fake is another.
#include "clock.h"

#include <optional>

namespace rivelta::audio {

class SongPosition
{
public:
    virtual ~SongPosition() = default;
    // The position in the song of the audio that has reached the device
    // (the sink's latency included), from the song's start; empty before the
    // sink reports one. Any thread.
    virtual std::optional<ClockDuration> devicePosition() const = 0;
    // True while the song plays on (not paused, ended or stopped).
    virtual bool moving() const = 0;
};

} // namespace rivelta::audio
