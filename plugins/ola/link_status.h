// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the connection to olad is doing, as the Configure dialog shows it.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace brxola {

enum class LinkState {
    Connecting, // the first attempt has not ended yet
    Connected,
    NotRunning, // nothing answers on olad's port
    Lost,       // olad closed the connection or stopped reading
};

// One of olad's universes and the devices patched to it.
struct UniverseInfo
{
    unsigned id = 0;
    std::string name;
    std::vector<std::string> devices; // "Dummy Device (output port 0)"

    bool operator==(const UniverseInfo &) const = default;
};

struct UniverseList
{
    uint64_t generation = 0; // grows with every answered request
    bool pending = false;    // a request is on its way
    std::string error;       // why the last request failed; empty when none
    std::vector<UniverseInfo> universes;
};

struct LinkStatus
{
    LinkState state = LinkState::Connecting;
    uint64_t framesSent = 0;
    std::string lastError;                   // why the last attempt or connection failed
    std::optional<unsigned> missingUniverse; // olad refused our frames: it has no such universe
    UniverseList universeList;
};

} // namespace brxola
