// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Sound files made by the tests themselves: 16-bit PCM WAV, mono.
#include <QString>

#include <chrono>
#include <cstdint>
#include <vector>

namespace rivelta::audio::testing {

// Writes samples (mono, rate per second) as a WAV file; false on failure.
bool writeWav(const QString &path, int rate, const std::vector<int16_t> &samples);

struct ClickTrack
{
    int rate = 48000;
    std::chrono::milliseconds length{10000};
    std::chrono::microseconds firstClick{0};
    std::chrono::microseconds period{500000}; // 120 clicks a minute
    std::chrono::microseconds clickLength{2000};
    int16_t level = 24000;
    int halfWave = 2; // samples: a square burst at a quarter of the rate (sharp onsets)
    // Silence after the last click, within the length.
    std::chrono::milliseconds quietEnd{0};

    // The clicks' start times in the song.
    std::vector<std::chrono::microseconds> clickTimes() const;
    std::vector<int16_t> samples() const;
    bool write(const QString &path) const { return writeWav(path, rate, samples()); }
};

} // namespace rivelta::audio::testing
