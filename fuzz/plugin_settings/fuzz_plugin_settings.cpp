// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes as the settings file of each shipped plugin. Neither reader may
// crash; what the network plugin accepts must come back unchanged through its
// writer, and what the parallel-port plugin accepts must be in range.
#include "network_settings.h"
#include "settings.h"

#include <cstdint>
#include <cstdlib>

namespace {

void networkReader(const QByteArray &bytes)
{
    const std::optional<brxnet::NetworkSettings> s = brxnet::parseSettings(bytes);
    if (!s)
        return;
    const std::optional<brxnet::NetworkSettings> again = brxnet::parseSettings(brxnet::formatSettings(*s));
    if (!again || !(*again == *s))
        std::abort();
}

void parportReader(const QByteArray &bytes)
{
    const std::optional<brxparport::Settings> s = brxparport::parseSettings(bytes);
    if (s && (s->port.isEmpty() || s->pulseLoops == 0 || s->pulseLoops > brxparport::kMaxPulseLoops))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    networkReader(bytes);
    parportReader(bytes);
    return 0;
}
