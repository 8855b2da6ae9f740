// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Decodes a whole song to mono samples, as fast as the machine goes (no
// device involved): for the waveform and the beat. Runs on the calling
// thread, which should be a worker's.
#include "clock.h"

#include <QString>

#include <atomic>
#include <functional>
#include <optional>

namespace rivelta::audio {

struct DecodedChunk
{
    const float *samples; // mono, -1..1
    size_t count;
    ClockDuration start;                   // the first sample's place in the song
    std::optional<ClockDuration> duration; // the song's length, once known
};

// Hands the song at path to chunk, piece by piece, as mono samples at rate.
// Empty when the whole song was decoded; "cancelled" when cancel was set or
// chunk returned false; else why it could not be decoded.
QString decodeSong(const QString &path, int rate, const std::function<bool(const DecodedChunk &)> &chunk,
                   const std::atomic<bool> &cancel);

inline const QString kDecodeCancelled = QStringLiteral("cancelled");

} // namespace rivelta::audio
