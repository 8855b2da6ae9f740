// SPDX-License-Identifier: GPL-3.0-or-later
#include "output_delay.h"

#include "error.h"
#include "settings_names.h"
#include "settings_store.h"

#include <algorithm>

namespace rivelta {

SavedOutputDelay readOutputDelay(const QString &output)
{
    SettingsStore store;
    if (!store.openKey(settings::kAudioOutputDelaysKeyPath, false))
        return {};
    try {
        const std::chrono::milliseconds delay(store.readInteger(output));
        if (delay < kMinOutputDelay || delay > kMaxOutputDelay)
            return {std::chrono::milliseconds(0), true};
        return {delay, false};
    } catch (const Error &) {}
    // No integer: nothing saved (a missing value reads as an empty text), or
    // something else in its place.
    try {
        return {std::chrono::milliseconds(0), !store.readText(output).isEmpty()};
    } catch (const Error &) {
        return {std::chrono::milliseconds(0), true};
    }
}

void writeOutputDelay(const QString &output, std::chrono::milliseconds delay)
{
    SettingsStore store;
    store.openKey(settings::kAudioOutputDelaysKeyPath, true); // a failed open fails the write
    store.writeInteger(output, int32_t(std::clamp(delay, kMinOutputDelay, kMaxOutputDelay).count()));
}

} // namespace rivelta
