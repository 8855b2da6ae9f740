// SPDX-License-Identifier: GPL-3.0-or-later
#include "beat_fit.h"

#include "song_decoder.h"

#include <aubio/aubio.h>

#include <algorithm>
#include <cmath>

namespace rivelta::audio {
namespace {

// Turns sound into a tempo and a first beat, and those into a step length and offset. Samples go
// to the tracker, either at once or chunk by chunk from decodeSong(), and it collects beat times
// in seconds. fitBeatTimes() then numbers the beats and draws a straight line through them, whose
// slope is the beat length. proposeSteps() works on the finished fit alone.
constexpr int kFitRate = 44100;
constexpr uint_t kWindow = 1024;
constexpr uint_t kHop = 512;

// Feeds samples to aubio's tempo tracker hop by hop and keeps the beats.
class BeatTracker
{
public:
    explicit BeatTracker(int rate)
        : m_tempo(new_aubio_tempo("default", kWindow, kHop, uint_t(rate))), m_in(new_fvec(kHop)), m_out(new_fvec(1))
    {}
    ~BeatTracker()
    {
        del_fvec(m_out);
        del_fvec(m_in);
        // The vectors are made even when the tracker is refused, so the tracker alone may be null
        // here.
        if (m_tempo)
            del_aubio_tempo(m_tempo);
    }
    BeatTracker(const BeatTracker &) = delete;
    BeatTracker &operator=(const BeatTracker &) = delete;

    bool ok() const { return m_tempo != nullptr; }
    // Chunks may have any size: m_filled carries an unfinished hop into the next call. Of 700
    // samples, 512 are tracked and 188 wait. A last hop that never fills is not tracked.
    void feed(const float *samples, size_t count)
    {
        for (size_t i = 0; i < count; ++i) {
            m_in->data[m_filled++] = samples[i];
            if (m_filled == kHop) {
                aubio_tempo_do(m_tempo, m_in, m_out);
                if (m_out->data[0] != 0)
                    m_beats.push_back(double(aubio_tempo_get_last_s(m_tempo)));
                m_filled = 0;
            }
        }
    }
    std::optional<BeatFit> fit() const
    {
        const double bpm = double(aubio_tempo_get_bpm(m_tempo));
        // A tempo of 0 means the tracker has none; the guess 0 makes fitBeatTimes() take the
        // median gap.
        std::optional<BeatFit> f = fitBeatTimes(m_beats, bpm > 0 ? 60.0 / bpm : 0.0);
        if (f)
            f->confidence = double(aubio_tempo_get_confidence(m_tempo));
        return f;
    }

private:
    aubio_tempo_t *m_tempo;
    fvec_t *m_in;
    fvec_t *m_out;
    uint_t m_filled = 0;
    std::vector<double> m_beats;
};

// Sorts its own copy and takes the upper middle of an even count. v must not be empty; four beats
// give at least three gaps.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Numbers the beats one after another at length, so that a long gap
// (missed beats) counts whole beats.
std::vector<double> beatNumbers(const std::vector<double> &beats, double length)
{
    std::vector<double> n{0};
    // At length 0.5, a gap of 1.52 s is 3.04 beats and counts 3. The minimum of 1 keeps two beats
    // that lie close together from sharing a number.
    for (size_t i = 1; i < beats.size(); ++i)
        n.push_back(n.back() + std::max(1.0, std::round((beats[i] - beats[i - 1]) / length)));
    return n;
}

// The least-squares line beat = first + n x length through the beats closer
// than a tolerance to the line given (all of them when tolerance is 0).
bool fitLine(const std::vector<double> &n, const std::vector<double> &t, double tolerance, double &first,
             double &length)
{
    double sn = 0, st = 0, snn = 0, snt = 0;
    int count = 0;
    for (size_t i = 0; i < n.size(); ++i) {
        // first and length still hold the earlier line here; they are overwritten once the sums
        // are done.
        if (tolerance > 0 && std::abs(t[i] - (first + n[i] * length)) > tolerance)
            continue;
        sn += n[i];
        st += t[i];
        snn += n[i] * n[i];
        snt += n[i] * t[i];
        ++count;
    }
    const double d = count * snn - sn * sn;
    // d is 0 when the numbers do not differ, which would divide by zero below. The last pass can
    // also end here, when too few beats lie near the line.
    if (count < 4 || d <= 0)
        return false;
    // Beats 0 to 3 at 1.0, 1.5, 2.0 and 2.5 s give d = 4 x 14 - 36 = 20, length (4 x 13 - 6 x 7) /
    // 20 = 0.5 and first (7 - 3) / 4 = 1.0.
    length = (count * snt - sn * st) / d;
    first = (st - length * sn) / count;
    return length > 0;
}

} // namespace

std::optional<BeatFit> fitBeatTimes(const std::vector<double> &beats, double tempoGuess)
{
    if (beats.size() < 4)
        return std::nullopt;
    double length = tempoGuess;
    if (!(length > 0)) {
        std::vector<double> gaps;
        for (size_t i = 1; i < beats.size(); ++i)
            gaps.push_back(beats[i] - beats[i - 1]);
        length = median(gaps);
    }
    if (!(length > 0))
        return std::nullopt;
    double first = beats.front();
    // Number, draw the line, number again at its length, and draw it once
    // more without the beats far off it.
    for (int pass = 0; pass < 3; ++pass) {
        const std::vector<double> n = beatNumbers(beats, length);
        if (!fitLine(n, beats, pass == 2 ? length / 8 : 0, first, length))
            return std::nullopt;
    }
    // The first beat of the song: whole beats back from the line's start.
    while (first - length >= -length / 4)
        first -= length;
    BeatFit fit;
    fit.beatLength = ClockDuration(std::llround(length * 1e9));
    fit.beatsPerMinute = 60.0 / length;
    // Stepping back may end up to a quarter beat before the song: at length 0.5, 1.4 goes to 0.9,
    // 0.4 and -0.1, which is given as 0.
    fit.firstBeat = ClockDuration(std::llround(std::max(0.0, first) * 1e9));
    fit.beatsFound = int(beats.size());
    return fit;
}

std::optional<BeatFit> fitBeat(const std::vector<float> &samples, int rate)
{
    BeatTracker tracker(rate);
    if (!tracker.ok())
        return std::nullopt;
    tracker.feed(samples.data(), samples.size());
    return tracker.fit();
}

std::optional<BeatFit> fitSongBeat(const QString &path, const std::function<void(double)> &progress,
                                   const std::atomic<bool> &cancel, QString *problem)
{
    BeatTracker tracker(kFitRate);
    if (!tracker.ok()) {
        if (problem)
            *problem = QStringLiteral("the beat tracker could not start");
        return std::nullopt;
    }
    // Below any share, so that the first chunk with a known duration is reported.
    double lastShare = -1;
    const QString result = decodeSong(
        path, kFitRate,
        [&](const DecodedChunk &c) {
            tracker.feed(c.samples, c.count);
            if (progress && c.duration && c.duration->count() > 0) {
                const double share = std::min(1.0, double(c.start.count()) / double(c.duration->count()));
                if (share - lastShare >= 0.01) {
                    progress(share);
                    lastShare = share;
                }
            }
            return true;
        },
        cancel);
    // A cancelled decode ends here too, with its word as the problem.
    if (!result.isEmpty()) {
        if (problem)
            *problem = result;
        return std::nullopt;
    }
    std::optional<BeatFit> fit = tracker.fit();
    if (!fit && problem)
        *problem = QStringLiteral("no steady beat was found in the song");
    if (progress)
        progress(1.0);
    return fit;
}

StepProposal proposeSteps(const BeatFit &fit, int stepsPerBeat, ClockDuration maxOffset)
{
    StepProposal p;
    p.stepLength = fit.beatLength / std::max(stepsPerBeat, 1);
    p.offset = fit.firstBeat;
    // Whole steps keep the offset on the beat's grid. With steps of 250 ms and a largest offset of
    // 1000 ms, 1300 goes back 300 / 250 + 1 = 2 steps to 800.
    if (p.offset > maxOffset && p.stepLength.count() > 0)
        p.offset -= ((p.offset - maxOffset) / p.stepLength + 1) * p.stepLength;
    return p;
}

} // namespace rivelta::audio
