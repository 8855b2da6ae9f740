// SPDX-License-Identifier: GPL-3.0-or-later
#include "show_thread.h"

#include "default_plugin.h"
#include "error.h"
#include "exit_status.h"
#include "ltp_file.h"
#include "monotonic_clock.h"
#include "pattern.h"
#include "show_engine.h"
#include "plugin_host.h"
#include "plugin_loading.h"
#include "realtime.h"
#include "regular_file.h"
#include "show_run.h"
#include "show_status.h"
#include "signal_stop.h"
#include "speed_interval.h"
#include "stop_watcher.h"
#include "web_control.h"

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

// The plugins to load: those named, else the editor's last one. False when
// the editor's last one must not be loaded.
bool choosePlugins(const PlayerOptions &options, QStringList &paths)
{
    paths = options.plugins;
    if (!paths.isEmpty())
        return true;
    const DefaultPlugin saved = defaultPlugin();
    if (!saved.refusal.isEmpty()) {
        tellUser(saved.refusal);
        return false;
    }
    if (saved.path.isEmpty()) {
        if (options.verbosity != PlayerOptions::Verbosity::Quiet)
            tellUser(QStringLiteral("no output plugin (none given with -p, none saved by the editor): "
                                    "the show goes nowhere"));
        return true;
    }
    paths << saved.path;
    return true;
}

bool loadPlugins(PluginHost &host, const QStringList &paths)
{
    for (const QString &path : paths) {
        const QString failure = pluginLoadFailure(host, path);
        if (!failure.isEmpty()) {
            tellUser(failure);
            return false;
        }
    }
    return true;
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

struct WebWakerScope
{
    WebWakerScope(WebBridge *bridge, Clock &clock) : m_bridge(bridge)
    {
        if (m_bridge)
            m_bridge->setWaker([&clock] { clock.wake(); });
    }
    ~WebWakerScope()
    {
        if (m_bridge)
            m_bridge->setWaker({});
    }
    WebWakerScope(const WebWakerScope &) = delete;
    WebWakerScope &operator=(const WebWakerScope &) = delete;

    WebBridge *m_bridge;
};

// The names the web page shows for the plugins loaded.
QList<web::PluginState> pluginStates(const PluginHost &host, int count)
{
    QList<web::PluginState> states;
    for (int slot = 1; slot <= count; ++slot)
        states.append({host.name(slot), QStringLiteral("loaded")});
    return states;
}

// Plays until the end condition or a stop. A plugin's failure leaves as Error.
void runShow(ShowEngine &engine, const StopCondition &stop, const StopWatcher &watcher, ShowStatus &status,
             WebBridge *bridge)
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
    }
}

// Every shipped plugin blacks out its rig in BRX_done. However the show
// ended, a signal may now cut a shutdown short that hangs.
void freePlugins(PluginHost &host)
{
    SignalStop::shutdownBegins();
    host.freeAll();
    SignalStop::shutdownEnded();
}

} // namespace

int playShow(const PlayerOptions &options, LtpContent content, int stopFd, ShowStatus &status, WebBridge *web)
{
    SignalStop::blockInThisThread();
    if (options.realtime) {
        ThisThreadRealtime system;
        const RealtimeGrant grant = makeRealtime(system);
        if (grant.priority == 0)
            tellUser(QStringLiteral("real-time scheduling is not allowed (%1): going on without it").arg(grant.refusal));
        else if (options.verbosity == PlayerOptions::Verbosity::Verbose)
            tellUser(grantedText(grant));
    }
    MonotonicClock clock;
    const StopWatcher watcher(stopFd, [&clock] { clock.wake(); });
    if (!watcher.isValid()) {
        tellUser(QStringLiteral("no timer for the show: %1").arg(QString::fromLocal8Bit(std::strerror(errno))));
        return kExitSystem;
    }
    Pattern pattern;
    const std::chrono::milliseconds interval = preparePattern(pattern, options, std::move(content));

    bool freeFailed = false;
    PluginHost host;
    host.setMessageHandler([&](const QString &text) {
        tellUser(text);
        freeFailed = true;
    });
    QStringList paths;
    if (!choosePlugins(options, paths) || !loadPlugins(host, paths)) {
        freePlugins(host);
        return kExitPlugin;
    }

    int exitStatus = kExitOk;
    try {
        ShowEngine engine(clock, host);
        engine.setPattern(&pattern);
        engine.setInterval(interval);
        if (web)
            web->setPlugins(pluginStates(host, int(paths.size())));
        // The page's commands wake this clock while the show runs, and
        // never after it is gone, however the show ends.
        const WebWakerScope waker(web, clock);
        runShow(engine, options.stop, watcher, status, web);
    } catch (const Error &e) {
        tellUser(e.message());
        exitStatus = kExitPlugin;
    }
    freePlugins(host);
    if (freeFailed && exitStatus == kExitOk)
        exitStatus = kExitPlugin;
    return exitStatus;
}

} // namespace rivelta
