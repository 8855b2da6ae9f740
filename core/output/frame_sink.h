// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the frames of playback go: the plugin host, and anything else that
// must hear what was sent (the strip, a status page, a test's recorder).
#include "output_frame.h"

#include <functional>
#include <vector>

namespace rivelta {

class FrameSink
{
public:
    virtual ~FrameSink() = default;
    // The frame of one step (or every lamp off). Called on the thread that
    // plays; a sink that fails throws, and playback stops.
    virtual void sendFrame(const OutputFrame &frame) = 0;
};

// Hands every frame to each sink in turn, in the order they were added.
class FrameFanOut final : public FrameSink
{
public:
    void add(FrameSink &sink) { m_sinks.push_back(&sink); }
    void sendFrame(const OutputFrame &frame) override
    {
        for (FrameSink *sink : m_sinks)
            sink->sendFrame(frame);
    }

private:
    std::vector<FrameSink *> m_sinks;
};

} // namespace rivelta
