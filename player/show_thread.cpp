// SPDX-License-Identifier: GPL-3.0-or-later
#include "show_thread.h"

#include "error.h"
#include "exit_status.h"
#include "ltp_file.h"
#include "monotonic_clock.h"
#include "output_thread.h"
#include "pattern.h"
#include "show_engine.h"
#include "plugin_host.h"
#include "plugin_loading.h"
#include "plugin_status_notes.h"
#include "regular_file.h"
#include "show_music.h"
#include "show_run.h"
#include "show_status.h"
#include "song_player.h"
#include "speed_interval.h"
#include "stop_watcher.h"
#include "web_control.h"
#include "web_plugin_states.h"
#include "web_queue.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <thread>

namespace rivelta {

namespace {

// The file's rows and settings, then the command line's; the interval
// follows the speed as the editor's track bar does.
std::chrono::milliseconds preparePattern(Pattern &pattern, const PlayerOptions &options, LtpContent content)
{
    uint32_t interval = intervalForSpeed(pattern.speed());
    applyLtpContent(pattern, std::move(content), [&] { interval = intervalForSpeed(pattern.speed()); });
    if (options.startRow)
        pattern.setStartRow(*options.startRow);
    if (options.stopRow)
        pattern.setStopRow(*options.stopRow);
    if (options.speed)
        interval = intervalForSpeed(*options.speed);
    if (options.intervalMs)
        interval = *options.intervalMs;
    return std::chrono::milliseconds(interval);
}

void publish(ShowStatus &status, const ShowRun &run, const ShowEngine &engine)
{
    using std::chrono::nanoseconds;
    status.row = engine.transport().playPosition();
    status.loop = run.loop();
    status.elapsedNs = nanoseconds(run.elapsed()).count();
    status.meanPeriodNs = nanoseconds(run.periods().mean()).count();
    status.worstPeriodNs = nanoseconds(run.periods().worst()).count();
}

// Plays until the end condition or a stop. A plugin's failure leaves as Error.
// What the plugins say of themselves is told as it changes, on the machine's
// time whatever clock the show runs on; the show plays on whatever they say.
void runShow(ShowEngine &engine, PluginHost &host, PluginStatusNotes &pluginNotes, const StopCondition &stop,
             const StopWatcher &watcher, ShowStatus &status, WebBridge *bridge)
{
    ShowRun run(engine);
    Clock &clock = engine.clock();
    const ShowLimits limits =
        showLimits(stop, stepsPerLoop(*engine.pattern()), clock.now(), QDateTime::currentDateTime());
    run.begin(limits);
    std::optional<WebControl> web;
    if (bridge)
        web.emplace(*bridge, engine, *engine.pattern(), run, limits);
    while (!watcher.stopped()) {
        const bool due = clock.waitUntil(run.nextWake());
        if (web)
            web->takeRequests();
        if (!due) { // woken: a stop, a command from the page, or nothing
            if (web)
                web->afterSteps();
            continue;
        }
        if (!run.wake())
            break;
        if (web)
            web->afterSteps();
        publish(status, run, engine);
        const QStringList notes = pluginNotes.poll(host, PluginStatusNotes::Clock::now());
        for (const QString &note : notes)
            status.notes.push(note);
        if (bridge && !notes.isEmpty())
            bridge->setPlugins(webPluginStates(host, host.count()));
    }
}

// With a song: the engine follows the song's clock, and the show ends with
// the song (or plays it again), at a signal, or at its limits. Limits of
// time run on the machine's clock, since a song that starts again starts its
// clock again. The song stops before the lights go dark.
int runSongShow(ShowEngine &engine, audio::SongPlayer &song, PluginHost &host, PluginStatusNotes &pluginNotes,
                const PlayerOptions &options, const StopWatcher &watcher, ShowStatus &status)
{
    using audio::SongPlayer;
    std::atomic<bool> ended{false};
    std::atomic<bool> failed{false};
    std::atomic<bool> timeUp{false};
    song.setListener([&](SongPlayer::Event event, const QString &) {
        if (event == SongPlayer::Event::Ended && options.loopSong)
            song.seek(ClockDuration(0));
        else if (event == SongPlayer::Event::Ended)
            ended = true;
        else if (event == SongPlayer::Event::Failed)
            failed = true;
        song.clock().wake();
    });
    MonotonicClock machine;
    ShowLimits limits =
        showLimits(options.stop, stepsPerLoop(*engine.pattern()), machine.now(), QDateTime::currentDateTime());
    const std::optional<ClockTime> end = limits.end;
    limits.end.reset();
    std::thread endTimer;
    if (end)
        endTimer = std::thread([&] {
            if (machine.waitUntil(*end)) {
                timeUp = true;
                song.clock().wake();
            }
        });

    ShowRun run(engine);
    run.begin(limits);
    song.play();
    Clock &clock = engine.clock();
    try {
        while (!watcher.stopped() && !ended && !failed && !timeUp) {
            if (!clock.waitUntil(run.nextWake()))
                continue; // woken: a stop, the song's news, or nothing
            if (!run.wake())
                break;
            publish(status, run, engine);
            for (const QString &note : pluginNotes.poll(host, PluginStatusNotes::Clock::now()))
                status.notes.push(note);
        }
    } catch (...) {
        song.close();
        machine.wake();
        if (endTimer.joinable())
            endTimer.join();
        throw;
    }
    const QString failure = song.failure();
    song.close();
    machine.wake();
    if (endTimer.joinable())
        endTimer.join();
    if (failed) {
        tellUser(QStringLiteral("the song stopped: %1").arg(failure));
        return kExitSystem;
    }
    return kExitOk;
}

} // namespace

int playShow(const PlayerOptions &options, LtpContent content, int stopFd, ShowStatus &status, WebBridge *web)
{
    prepareOutputThread(options);
    MonotonicClock clock;
    audio::SongPlayer song;
    const StopWatcher watcher(stopFd, [&] {
        clock.wake();
        song.clock().wake();
    });
    if (!watcher.isValid()) {
        tellUser(QStringLiteral("no timer for the show: %1").arg(QString::fromLocal8Bit(std::strerror(errno))));
        return kExitSystem;
    }
    Pattern pattern;
    const std::chrono::milliseconds interval = preparePattern(pattern, options, std::move(content));

    // The song is checked (read, decoded up to its first sound, its device
    // opened) before any plugin is loaded: nothing is lit when it cannot play.
    std::optional<PatternMusic> music;
    try {
        music = showMusic(options);
    } catch (const Error &e) {
        tellUser(e.message());
        return kExitBadInput;
    }
    if (music) {
        const QString problem = song.open(music->audioPath, options.audioSink);
        if (!problem.isEmpty()) {
            tellUser(QStringLiteral("cannot play the song: %1").arg(problem));
            return kExitBadInput;
        }
    }

    bool freeFailed = false;
    PluginHost host;
    host.setMessageHandler([&](const QString &text) {
        tellUser(text);
        freeFailed = true;
    });
    QStringList paths;
    if (!choosePlugins(options.plugins, options.verbosity == PlayerOptions::Verbosity::Quiet, paths)
        || !loadPlugins(host, paths)) {
        freePlugins(host);
        return kExitPlugin;
    }

    PluginStatusNotes pluginNotes(host, PluginStatusNotes::Clock::now()); // the load has read every status
    for (const QString &note : pluginNotes.takeStartNotes())
        status.notes.push(note);
    int exitStatus = kExitOk;
    try {
        ShowEngine engine(music ? static_cast<Clock &>(song.clock()) : clock, host);
        engine.setPattern(&pattern);
        engine.setInterval(interval);
        if (web)
            web->setPlugins(webPluginStates(host, host.count()));
        // The page's commands wake the show's clock while the show runs, and
        // never after it is gone, however the show ends.
        const WebWakerScope waker(web, engine.clock());
        if (music) {
            engine.followClock({music->offset, songStepLength(*music, options, interval)});
            exitStatus = runSongShow(engine, song, host, pluginNotes, options, watcher, status);
        } else {
            runShow(engine, host, pluginNotes, options.stop, watcher, status, web);
        }
    } catch (const Error &e) {
        tellUser(e.message());
        exitStatus = kExitPlugin;
    }
    song.close(); // the song ends with the lights
    freePlugins(host);
    if (freeFailed && exitStatus == kExitOk)
        exitStatus = kExitPlugin;
    return exitStatus;
}

} // namespace rivelta
