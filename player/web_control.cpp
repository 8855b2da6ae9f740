// SPDX-License-Identifier: GPL-3.0-or-later
#include "web_control.h"

#include "ltp_file.h"
#include "pattern.h"
#include "pattern_song.h"
#include "show_engine.h"
#include "speed_interval.h"

namespace rivelta {

// Carries the page's queued commands over to the engine, the run and the song. takeRequests()
// empties the bridge's queue before a wake's steps; afterSteps() then makes a stop that was put
// off and publishes what played. The two share m_stopAtEndOfPass: a command sets it, and a later
// afterSteps() acts on it or another command clears it.
WebControl::WebControl(WebBridge &bridge, ShowEngine &engine, Pattern &pattern, ShowRun &run, const ShowLimits &limits,
                       PatternSong *song)
    : m_bridge(bridge), m_engine(engine), m_pattern(pattern), m_run(run), m_limits(limits), m_song(song)
{}

void WebControl::takeRequests()
{
    using Kind = WebBridge::Request::Kind;
    while (std::optional<WebBridge::Request> request = m_bridge.takeRequest()) {
        switch (request->kind) {
        case Kind::Stop:
        case Kind::Blackout:
            stopDark();
            break;
        case Kind::StopAtEndOfPass:
            // With nothing playing there is no pass to end, so the wish is dropped rather than
            // kept for the next start.
            m_stopAtEndOfPass = m_engine.playing();
            break;
        case Kind::PlayAgain:
            m_stopAtEndOfPass = false;
            begin();
            break;
        case Kind::PlayFile:
            playFile(*request);
            break;
        }
    }
}

void WebControl::afterSteps()
{
    if (m_stopAtEndOfPass && m_engine.playing() && m_engine.transport().playPosition() == m_pattern.stopRow())
        stopDark();
    // Published after the stop above, so the page learns of it at this same wake.
    m_bridge.publish(m_engine.transport().playPosition(), m_run.loop(), m_engine.playing(), m_engine.lastFrame());
    if (m_song)
        m_bridge.publishSong(m_song->position(), m_song->length());
}

void WebControl::stopDark()
{
    m_stopAtEndOfPass = false;
    m_engine.stop();
    m_engine.sendDark();
    if (m_song)
        m_song->pause();
}

void WebControl::playFile(WebBridge::Request &request)
{
    m_stopAtEndOfPass = false;
    m_engine.stop();
    // The old pattern's speed stands unless the callback replaces it with the speed of the content
    // being applied.
    uint32_t interval = intervalForSpeed(m_pattern.speed());
    applyLtpContent(m_pattern, std::move(request.content), [&] { interval = intervalForSpeed(m_pattern.speed()); });
    m_engine.setInterval(std::chrono::milliseconds(interval));
    m_bridge.setPatternName(request.name);
    m_songsPatternPlays = m_song && m_song->belongsTo(request.name);
    if (m_song && !m_songsPatternPlays)
        m_song->leave(m_engine);
    begin();
}

// The pattern plays from its start row, with its song from the beginning.
void WebControl::begin()
{
    // For PlayAgain, m_songsPatternPlays still holds the answer from the last playFile(), or true
    // if there was none.
    const bool withSong = m_song && m_songsPatternPlays;
    if (withSong)
        m_song->follow(m_engine);
    m_run.begin(m_limits);
    if (withSong)
        m_song->play();
}

} // namespace rivelta
