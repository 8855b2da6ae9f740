// SPDX-License-Identifier: GPL-3.0-or-later
#include "show_thread.h"

#include "error.h"
#include "exit_status.h"
#include "ltp_file.h"
#include "monotonic_clock.h"
#include "output_delay_choice.h"
#include "output_thread.h"
#include "pattern.h"
#include "output_plugins.h"
#include "pattern_song.h"
#include "show_engine.h"
#include "regular_file.h"
#include "show_music.h"
#include "show_run.h"
#include "show_status.h"
#include "song_player.h"
#include "speed_interval.h"
#include "stop_watcher.h"
#include "web_control.h"
#include "web_queue.h"

#include <QFileInfo>

#include <cerrno>
#include <cstring>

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

// Plays until the end condition, a stop, or the end of its song. A plugin's
// failure leaves as Error. What the plugins say of themselves is told as it
// changes; the show plays on whatever they say. With a song, its clock
// leads the steps, while limits of time run on the machine's clock (a song
// that starts again starts its clock again).
void runShow(ShowEngine &engine, OutputPlugins &plugins, const StopCondition &stop, const StopWatcher &watcher,
             ShowStatus &status, WebBridge *bridge, PatternSong *song)
{
    ShowRun run(engine);
    Clock &clock = engine.clock();
    const ShowLimits limits =
        showLimits(stop, stepsPerLoop(*engine.pattern()), clock.now(), QDateTime::currentDateTime());
    if (song)
        song->follow(engine);
    run.begin(limits);
    if (song)
        song->play();
    std::optional<WebControl> web;
    if (bridge)
        web.emplace(*bridge, engine, *engine.pattern(), run, limits, song);
    while (!watcher.stopped() && !(song && song->over())) {
        const bool due = clock.waitUntil(run.nextWake());
        if (web)
            web->takeRequests();
        if (!due) { // woken: a stop, a command from the page, the song's news, or nothing
            if (web)
                web->afterSteps();
            continue;
        }
        if (!run.wake())
            break;
        if (web)
            web->afterSteps();
        publish(status, run, engine);
        plugins.poll();
    }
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
    OutputDelayChoice outputDelay;
    if (music) {
        const QString problem = song.open(music->audioPath, options.audioSink);
        if (!problem.isEmpty()) {
            tellUser(QStringLiteral("cannot play the song: %1").arg(problem));
            return kExitBadInput;
        }
        outputDelay = chooseOutputDelay(options);
        tellOutputDelay(outputDelay, options);
    }

    OutputPlugins plugins(options, [&status](const QString &note) { status.notes.push(note); });
    if (!plugins.loaded())
        return kExitPlugin;
    plugins.tellStart();
    int exitStatus = kExitOk;
    try {
        ShowEngine engine(clock, plugins.host());
        engine.setPattern(&pattern);
        engine.setInterval(interval);
        std::optional<PatternSong> patternSong;
        if (music)
            patternSong.emplace(
                song, SongSteps{music->offset, songStepLength(*music, options, interval)}.onOutput(outputDelay.delay),
                QFileInfo(options.pattern).fileName(), options.loopSong, [&clock] { clock.wake(); });
        if (web) {
            plugins.showStatesIn([web](const QList<web::PluginState> &states) { web->setPlugins(states); });
            web->setSongName(music ? QFileInfo(music->audioPath).fileName() : QString());
        }
        // The page's commands wake the show's clock while the show runs, and
        // never after it is gone, however the show ends.
        const WebWakerScope waker(web, clock);
        runShow(engine, plugins, options.stop, watcher, status, web, patternSong ? &*patternSong : nullptr);
        if (patternSong && patternSong->failed()) {
            tellUser(QStringLiteral("the song stopped: %1").arg(song.failure()));
            exitStatus = kExitSystem;
        }
    } catch (const Error &e) {
        tellUser(e.message());
        exitStatus = kExitPlugin;
    }
    song.close(); // the song ends with the lights
    return plugins.free(exitStatus);
}

} // namespace rivelta
