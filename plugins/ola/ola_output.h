// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The plugin's engine, on the host's thread: keeps the channel values, turns
// each completed frame into slots and hands a changed one to the link. A
// tick costs a few stores, one compare and, when something changed, one
// copy under a mutex: never a wait for olad.
#include "channel_slots.h"
#include "link_status.h"
#include "ola_link.h"
#include "ola_settings.h"

#include <memory>

namespace brxola {

struct OutputStatus
{
    LinkStatus link;
    OlaSettings settings;
};

class OlaOutput
{
public:
    explicit OlaOutput(const OlaSettings &settings, uint16_t port = kOladRpcPort);
    ~OlaOutput(); // stop()
    OlaOutput(const OlaOutput &) = delete;
    OlaOutput &operator=(const OlaOutput &) = delete;

    // One BRX_datain call. Channel 32 ends the frame; a changed one is sent.
    void channel(int32_t channel, uint8_t value);

    // New settings: the current frame goes out in the new layout, and a
    // universe that is left is switched dark first.
    void apply(const OlaSettings &settings);

    void requestUniverses();

    // Blackout of what this plugin lit, then the connection is closed.
    void stop();

    OutputStatus status() const;

private:
    void handOver();

    OlaSettings m_settings;
    ChannelDigits m_digits;
    SlotFrame m_scratch;
    SlotFrame m_handed; // the last frame given to the link
    bool m_haveFrame = false;
    bool m_stopped = false;
    std::unique_ptr<OlaLink> m_link;
};

} // namespace brxola
