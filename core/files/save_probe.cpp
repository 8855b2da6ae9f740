// SPDX-License-Identifier: GPL-3.0-or-later
#include "save_probe.h"

#include <atomic>

namespace rivelta {

namespace {
// Holds one process-wide probe in an atomic, so setting and calling may overlap; null turns
// probeSave into nothing.
std::atomic<SaveProbe> g_probe{nullptr};
}

void setSaveProbe(SaveProbe probe)
{
    g_probe.store(probe);
}

void probeSave(SaveStage stage, qint64 bytes)
{
    if (const SaveProbe probe = g_probe.load())
        probe(stage, bytes);
}

} // namespace rivelta
