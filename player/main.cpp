// SPDX-License-Identifier: GPL-3.0-or-later
// rivelta-play: plays a pattern through output plugins without a window.
// The main thread reads the command line and the pattern file, starts the
// output thread and keeps the status line; the signal handlers and the
// output thread do the rest.
#include "command_line.h"
#include "exit_status.h"
#include "ltp_file.h"
#include "error.h"
#include "player_options.h"
#include "plugin_host.h"
#include "player_web_page.h"
#include "plugin_loading.h"
#include "show_commands.h"
#include "show_file_thread.h"
#include "show_reader.h"
#include "show_web_bridge.h"
#include "show_status.h"
#include "show_thread.h"
#include "signal_stop.h"
#include "web_bridge.h"
#include "web_password.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cstdio>
#include <future>
#include <unistd.h>

namespace {

using namespace rivelta;

// Turns the command line into one action and the process's exit status. main sets up the signals,
// parses the options and branches to the action. Both ways of playing read their input first, then
// start the web page if one is asked for, and only then run the show on a thread of its own. The
// main thread fetches that thread's result before it stops the page, and the locals the thread
// refers to must outlive it.
const QString kVersion = QStringLiteral(RIVELTA_VERSION);

int answer(const PlayerOptions &options)
{
    const bool failed = options.action == PlayerOptions::Action::Fail;
    std::fputs(options.text.toLocal8Bit().constData(), failed ? stderr : stdout);
    return failed ? kExitBadInput : kExitOk;
}

// Loads the plugin, prints its name and channel count, frees it.
int listPlugin(const QString &path)
{
    PluginHost host;
    bool freeFailed = false;
    // Any message the host sends from here on, also while the plugin is freed, makes the final
    // status kExitPlugin.
    host.setMessageHandler([&](const QString &text) {
        tellUser(text);
        freeFailed = true;
    });
    const QString failure = pluginLoadFailure(host, path);
    if (!failure.isEmpty()) {
        tellUser(failure);
        return kExitPlugin;
    }
    std::printf("name: %s\nchannels: %d\n", host.name(1).toLocal8Bit().constData(), int(host.channelCount(1)));
    // Flushed before the plugin is freed, so the lines are out whatever it does on its way out.
    std::fflush(stdout);
    SignalStop::shutdownBegins();
    host.freeAll();
    SignalStop::shutdownEnded();
    return freeFailed ? kExitPlugin : kExitOk;
}

int print(const CommandAnswer &answer)
{
    std::fputs(answer.out.toLocal8Bit().constData(), stdout);
    std::fputs(answer.err.toLocal8Bit().constData(), stderr);
    return answer.status;
}

// A show file: read and checked whole first, then its schedule runs on the
// output thread until a stop; SIGHUP reads it again.
int runShowFile(const PlayerOptions &options, const SignalStop &signalStop)
{
    const QString file = QFileInfo(options.show).fileName();
    const ShowReading reading = readShowFile(options.show);
    // Problems are told even when the reading is ok; only one that is not ok ends the run.
    for (const ShowProblem &problem : reading.problems)
        tellUser(QStringLiteral("%1: %2").arg(file, problem.text()));
    if (!reading.ok())
        return kExitBadInput;
    if (!options.playlist.isEmpty() && !reading.show.playlist(options.playlist)) {
        tellUser(QStringLiteral("%1 has no playlist named \"%2\"").arg(file, options.playlist));
        return kExitBadInput;
    }
    ShowWebBridge bridge(kVersion, options.show, options.playlist.isEmpty());
    int exitStatus = kExitOk;
    std::unique_ptr<PlayerWebPage> webPage;
    const QString rig = options.rig.isEmpty() ? reading.show.resolvedPath(reading.show.rig) : options.rig;
    // A page that was asked for but does not start ends the run before the show begins, with the
    // status left in exitStatus.
    if (!options.web.isEmpty() && !(webPage = PlayerWebPage::start(options, rig, bridge, exitStatus)))
        return exitStatus;
    // Done before the show's thread starts. With a playlist named, the hangup handling stays as it
    // was.
    if (options.playlist.isEmpty())
        SignalStop::setHangupReloads();
    // The lambda holds references to locals. The future is declared after bridge and webPage, so
    // even when an exception leaves this function its destructor waits for the thread before they
    // are destroyed.
    std::future<int> show = std::async(std::launch::async, [&] {
        return playShowFile(options, reading.show, signalStop, webPage ? &bridge : nullptr);
    });
    exitStatus = show.get();
    if (webPage)
        webPage->stop();
    return exitStatus;
}

int play(const PlayerOptions &options, const SignalStop &stop)
{
    LtpContent content;
    try {
        content = readLtpFile(options.pattern);
    } catch (const Error &e) {
        tellUser(e.message());
        return kExitBadInput;
    }
    WebBridge bridge(kVersion, options.pattern);
    int exitStatus = kExitOk;
    std::unique_ptr<PlayerWebPage> webPage;
    if (!options.web.isEmpty() && !(webPage = PlayerWebPage::start(options, options.rig, bridge, exitStatus)))
        return exitStatus;
    ShowStatus status;
    StatusPrinter printer(StatusPrinter::modeFor(options.verbosity == PlayerOptions::Verbosity::Quiet,
                                                 options.verbosity == PlayerOptions::Verbosity::Verbose,
                                                 isatty(STDERR_FILENO)),
                          status);
    std::future<int> show = std::async(std::launch::async, [&] {
        // The move happens on the new thread when the lambda runs, so content must not be used
        // here any more.
        return playShow(options, std::move(content), stop.stopFd(), status, webPage ? &bridge : nullptr);
    });
    // The wait doubles as the refresh timer: it lasts refresh() at most and ends at once when the
    // show is over. It needs std::launch::async, since a deferred task would never report ready.
    while (show.wait_for(printer.refresh()) != std::future_status::ready)
        printer.update();
    exitStatus = show.get();
    if (webPage)
        webPage->stop();
    printer.finish();
    return exitStatus;
}

} // namespace

int main(int argc, char *argv[])
{
    // First of all, so that no signal finds the default action that would
    // end the show without its blackout.
    const SignalStop stop;
    if (!stop.isValid()) {
        tellUser(QStringLiteral("cannot set up the signal handling"));
        return kExitSystem;
    }
    // Parsed from argc and argv directly, as QCoreApplication::arguments() needs the application
    // object that is only made below.
    const PlayerOptions options = parsePlayerOptions(commandLineArguments(argc, argv), kVersion);
    if (options.action == PlayerOptions::Action::Fail || options.action == PlayerOptions::Action::ShowHelp
        || options.action == PlayerOptions::Action::ShowVersion)
        return answer(options);

    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("rivelta-play"));
    QCoreApplication::setApplicationVersion(kVersion);
    if (options.action == PlayerOptions::Action::ListPlugin)
        return listPlugin(options.listPlugin);
    if (options.action == PlayerOptions::Action::SetWebPassword)
        return setWebPassword();
    if (options.action == PlayerOptions::Action::PlayShow)
        return runShowFile(options, stop);
    if (options.action == PlayerOptions::Action::CheckShow)
        return print(checkShowCommand(options.show));
    // Without a valid starting moment the slots are listed from the present, in seconds since the
    // epoch.
    if (options.action == PlayerOptions::Action::ListSlots)
        return print(nextSlotsCommand(options.show, options.nextSlots,
                                      options.slotsFrom.isValid() ? momentOf(options.slotsFrom)
                                                                  : QDateTime::currentSecsSinceEpoch()));
    // Whatever action is left plays a single pattern.
    return play(options, stop);
}
