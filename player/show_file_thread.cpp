// SPDX-License-Identifier: GPL-3.0-or-later
#include "show_file_thread.h"

#include "error.h"
#include "gst_song_shelf.h"
#include "exit_status.h"
#include "monotonic_clock.h"
#include "output_delay_choice.h"
#include "output_plugins.h"
#include "output_thread.h"
#include "show_engine.h"
#include "show_player.h"
#include "show_reader.h"
#include "show_web_control.h"
#include "signal_stop.h"
#include "stop_watcher.h"
#include "wall_clock.h"
#include "web_queue.h"

#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <optional>

namespace rivelta {

namespace {

// The longest wait: a wall clock that was set, or a reload asked for, is
// seen within this.
constexpr std::chrono::seconds kLookAgain{1};

// The file is read in full before anything is touched, so a refused one leaves both the player and
// the page with the old show.
void reload(const QString &path, ShowPlayer &player, ShowWebBridge *web)
{
    const ShowReading reading = readShowFile(path);
    if (!reading.ok()) {
        const QString file = QFileInfo(path).fileName();
        tellUser(QStringLiteral("reload refused: %1 has %2 problem%3, the running show goes on")
                     .arg(file)
                     .arg(reading.problems.size())
                     .arg(reading.problems.size() == 1 ? "" : "s"));
        for (const ShowProblem &p : reading.problems)
            tellUser(QStringLiteral("%1: %2").arg(file, p.text()));
        return;
    }
    player.setShow(reading.show);
    if (web)
        web->setShow(reading.show);
}

// Each round takes the page's requests, wakes the player, polls the plugins and then sleeps, all
// on the calling thread.
void runShow(ShowPlayer &player, ShowEngine &engine, MonotonicClock &clock, OutputPlugins &plugins,
             const StopWatcher &watcher, const PlayerOptions &options, ShowWebBridge *bridge)
{
    std::optional<ShowWebControl> web;
    if (bridge)
        web.emplace(*bridge, player, engine);
    // A finished player does not end the loop while the web control wants it kept, since the page
    // may still start something.
    auto goesOn = [&] { return !player.finished() || (web && web->keepsPlayer()); };
    while (!watcher.stopped() && goesOn()) {
        // With a playlist named, the left side is false and a reload request is not even taken.
        if (options.playlist.isEmpty() && SignalStop::takeReload())
            reload(options.show, player, bridge);
        // Taken before the wake, so that what the page asked for counts in this same round.
        if (web)
            web->takeRequests();
        const ClockTime next = player.wake();
        if (web)
            web->afterWake();
        plugins.poll();
        // Asked again because the wake may have finished the playlist; without this the loop would
        // sleep once more, up to a second, before it ended.
        if (!goesOn())
            return;
        // The player returns ClockTime::max() when nothing is to come, so the wait is cut to one
        // second from now.
        clock.waitUntil(std::min(next, clock.now() + kLookAgain));
    }
}

} // namespace

// The order of the locals matters. The watcher's callback refers to the clock, so the clock is
// declared first and outlives it. The engine and the player live inside the try block and are
// gone, on either way out, before the plugins they use are freed.
int playShowFile(const PlayerOptions &options, const Show &show, const SignalStop &signalStop, ShowWebBridge *bridge)
{
    prepareOutputThread(options);
    MonotonicClock clock;
    const StopWatcher watcher(signalStop.stopFd(), [&clock] { clock.wake(); });
    if (!watcher.isValid()) {
        tellUser(QStringLiteral("no timer for the show: %1").arg(QString::fromLocal8Bit(std::strerror(errno))));
        return kExitSystem;
    }
    OutputPlugins plugins(options, [](const QString &note) { tellUser(note); });
    if (!plugins.loaded())
        return kExitPlugin;
    plugins.tellStart();
    int exitStatus = kExitOk;
    try {
        ShowEngine engine(clock, plugins.host());
        const SystemWallClock wall;
        // The items' songs, on the output asked for; none with --no-audio.
        std::optional<GstSongShelf> songs;
        // Declared before the player, whose destructor hands its last song back to this shelf.
        if (!options.noAudio)
            songs.emplace(options.audioSink);
        ShowPlayer player(
            engine, wall, [](const QString &line) { tellUser(line); }, songs ? &*songs : nullptr);
        // Set before the player starts, because the delay goes into each item's plan as the item
        // is prepared.
        if (songs) {
            const OutputDelayChoice outputDelay = chooseOutputDelay(options);
            tellOutputDelay(outputDelay, options);
            player.setOutputDelay(outputDelay.delay);
        }
        if (bridge) {
            bridge->setShow(show);
            plugins.showStatesIn([bridge](const QList<web::PluginState> &states) { bridge->setPlugins(states); });
        }
        // The page's commands wake the show's clock while the show runs.
        const WebWakerScope waker(bridge, clock);
        // setShow only darkens the rig and sets up the schedule; its slots begin at the wakes in
        // runShow. playPlaylist begins its first item at once.
        if (options.playlist.isEmpty())
            player.setShow(show);
        else
            player.playPlaylist(show, options.playlist);
        runShow(player, engine, clock, plugins, watcher, options, bridge);
        // Returns at once for a playlist that has ended by itself, since that went dark already.
        player.stopDark();
    } catch (const Error &e) {
        tellUser(e.message());
        exitStatus = kExitPlugin;
    }
    // Every shipped plugin blacks out its rig in BRX_done as well.
    return plugins.free(exitStatus);
}

} // namespace rivelta
