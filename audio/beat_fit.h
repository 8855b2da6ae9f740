// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Fit to the beat: the song's tempo and its first beat (found by aubio's
// beat tracker, then refined by a straight-line fit through the beats it
// found, so the beat length is exact to a fraction of a millisecond over the
// song), and the step length and offset that put the steps on the beat.
#include "clock.h"

#include <QString>

#include <atomic>
#include <functional>
#include <optional>
#include <vector>

namespace rivelta::audio {

struct BeatFit
{
    double beatsPerMinute = 0;
    ClockDuration beatLength{};
    ClockDuration firstBeat{}; // the first beat's place in the song
    int beatsFound = 0;
    double confidence = 0; // aubio's, for the tempo
};

// From the beat times found (seconds), the straight line through them: the
// beat length and the first beat. The tracker reports some beats only (it
// skips beats it is unsure of), so each beat is numbered from the one before
// at the tempo's beat length (tempoGuess seconds; 0: the median gap). Empty with fewer than four beats.
std::optional<BeatFit> fitBeatTimes(const std::vector<double> &beatSeconds, double tempoGuess = 0);

// Tracks the beat of mono samples at rate.
std::optional<BeatFit> fitBeat(const std::vector<float> &samples, int rate);

// Decodes the song at path and fits its beat; empty with why in *problem.
std::optional<BeatFit> fitSongBeat(const QString &path, const std::function<void(double)> &progress,
                                   const std::atomic<bool> &cancel, QString *problem);

struct StepProposal
{
    ClockDuration offset{};
    ClockDuration stepLength{};
};

// stepsPerBeat (1, 2 or 4) steps a beat, step 1 on a beat: the offset is the
// first beat, or a whole number of steps earlier when it lies beyond the
// largest offset.
StepProposal proposeSteps(const BeatFit &fit, int stepsPerBeat, ClockDuration maxOffset);

} // namespace rivelta::audio
