// SPDX-License-Identifier: GPL-3.0-or-later
#include "player_help.h"

namespace rivelta {

// Builds the whole --help text as one string with the program's name filled in. The text is
// written by hand, not drawn from the declared options: Options in player_options.cpp gives them
// no descriptions, so a new option or a changed limit has to be entered here as well.
// parsePlayerOptions calls this once -h or --help is found, passing the program's file name
// without its directory, and hands the text back in its result; nothing is printed here.
QString playerHelpText(const QString &program)
{
    // Layout counts, since a raw string keeps each space and line break: NAME stands right after
    // the opening parenthesis so that no blank line comes first. A closing parenthesis directly
    // followed by a double quote would end the literal early; the quoted warning further down has
    // them the other way round. One arg() call fills in every %1, so a program named rivelta-play
    // gives "rivelta-play [options] PATTERN.LTP". The limits are plain text that has to follow the
    // constants: 86400000 is kMaxIntervalMs (24 * 3600000), 1000 is kMaxNextSlots.
    return QStringLiteral(R"(NAME
    %1 - play a light pattern on a rig, without a window

SYNOPSIS
    %1 [options] PATTERN.LTP
    %1 [options] SHOW.rvshow [--playlist NAME]
    %1 --list-plugin PATH
    %1 --set-web-password
    %1 --check SHOW.rvshow
    %1 --next N [--at YYYY-MM-DDTHH:MM] SHOW.rvshow

DESCRIPTION
    Plays a Lite Pattern file through output plugins exactly as the
    rivelta editor plays it, on a thread of its own that keeps time on
    absolute deadlines. Needs no display. When the show ends (its end
    condition, SIGINT, SIGTERM or SIGHUP) the plugins are freed, so every
    shipped plugin blacks out its rig. More signals within a second of
    the first are the same request; a signal a second or more after it
    exits at once, for a plugin that hangs. After a show that ended by
    itself, one signal ends a hanging shutdown once it has had a second.

    Given a show file (.rvshow), runs its schedule until a signal: dark
    between slots, each slot's playlist on time, stopped as its entry
    says; started within a slot, it joins it from the playlist's items.
    SIGHUP then reads the show file again (a slot it leaves unchanged plays
    on without a gap; a file with a problem is refused and the show goes
    on); SIGINT and SIGTERM end the show dark. Each start, item and stop
    is a line on standard error. An item's song plays with it (its steps
    follow the song); --no-audio, --audio-sink and --output-delay apply
    to every item.

OPTIONS
    -p, --plugin PATH   Output plugin; repeat for more (up to 32), loaded in
                        the order given. Default: the plugin the editor
                        loaded last, when its file still exists.
    --start N           First row to play, 1 to 9999999 (default: the
                        file's).
    --stop N            Last row to play, 1 to 9999999 (default: the
                        file's). Both are kept inside the pattern as the
                        editor keeps them.
    --speed S           Speed 0 to 800, as the editor's track bar: the
                        interval is 801 - S milliseconds.
    --interval MS       Interval between steps, 1 to 86400000 milliseconds.
                        Default: the file's speed.
    --loops N           Stop after N passes from the start row to the stop
                        row.
    --for DURATION      Stop after DURATION: 90s, 15m, 2h, 1h30m, 500ms; a
                        bare number is seconds.
    --until HH:MM       Stop at the next HH:MM of the local clock, tomorrow
                        when that time has passed today.
                        Without --loops, --for or --until: play until a
                        signal.
    --realtime          Ask for real-time scheduling (SCHED_FIFO,
                        priority 50, else the RLIMIT_RTPRIO limit) of the
                        output thread; when it is not allowed, say so and
                        go on without it. -v says the priority granted.
    --audio FILE        The song to play with the pattern, in place of the
                        one its music file (PATTERN.rvmusic) names.
    --audio-offset MS   Where step 1 falls in the song, -10000 to 10000
                        milliseconds (default: the music file's, else 0).
    --no-audio          Play without the song, even when the pattern has one;
                        with a show file, every item without its song.
    --audio-sink OUTPUT auto (default), pulse, alsa or alsa:DEVICE; with a
                        show file, for every item's song.
    --output-delay MS   How much later than the output reports it its sound
                        is heard (a transmitter, a wireless speaker), less
                        how long the lamps take to light: -2000 to 10000
                        milliseconds, added to every song's offset. Default:
                        the delay saved for that output in the editor's
                        Playback > Audio Output..., else 0. -v says which
                        delay applies.
    --audio-end stop|loop
                        At the song's end: end the show (default), or play
                        the song again with the steps from the top.
                        With a song the steps follow it: the step playing
                        is the one the song's position says. A song that
                        cannot be played (missing file, unknown format, no
                        audio device) ends the player with status 2 before
                        any plugin is loaded.
    -q, --quiet         No status line.
    -v, --verbose       The status line also when standard error is no
                        terminal: one line every 10 seconds and one at the
                        end.
    --web [ADDRESS:]PORT
                        Serve a web page and a JSON API that show the show
                        and run its commands (stop, black out, play a
                        playlist or a pattern of the show's folder, next
                        item, turn schedule entries on or off, saved to
                        the show file). ADDRESS defaults to
                        127.0.0.1, which needs no password; any other
                        address (0.0.0.0 for all) needs the web password
                        set first, and the player refuses to start without
                        it. See docs/web.md.
    --rig FILE          The rig file (.rvrig) the web page draws, lit as
                        the show plays, in place of its strip of lamps; a
                        show file may name one with "rig".
    --set-web-password  Read the web password from standard input (asked
                        twice on a terminal, one line otherwise; at least 8
                        characters) and store a salted hash of it in the
                        player's settings.
    --playlist NAME     With a show file: play that playlist now, once
                        through, and exit when it has ended.
    --list-plugin PATH  Load the plugin, print its name and channel count,
                        free it.
    --check             Check the show file and every pattern and song it
                        names; print each problem with its place in the
                        file, such as schedule[0].start.
    --next N            Print the next N slots (1 to 1000) of the show's
                        schedule with their start and end times, sunrise
                        and sunset worked out for the site.
    --at TIME           With --next: from this local time
                        (YYYY-MM-DDTHH:MM) instead of now.
    -h, --help          This text.
    --version           The version.

STATUS LINE
    On a terminal, standard error shows the row played, the loop, the time
    since the start and the mean and worst period between steps.

PLUGIN STATUS
    A plugin that reports how it is doing (BRX_Network and BRX_OLA do) is
    heard on standard error, even with -q: a warning at the start when its
    output goes nowhere ("warning: Network: not configured: nothing is
    sent"), and its line whenever it changes during the show (read at most
    once a second). The show plays on either way.

EXIT STATUS
    0   the show ended normally (end condition or signal)
    1   the system refused something the player needs
    2   bad input: an option, the pattern file, a song that cannot be
        played, or a problem that --check found in a show
    3   a plugin failed to load, or failed during the show or when freed
    128+N  a signal N cut a hanging shutdown short

ENVIRONMENT
    XDG_CONFIG_HOME     where the editor's settings are read (the plugin it
                        loaded last, the audio outputs' delays) and the web
                        password's hash is kept;
                        only --set-web-password writes there.

EXAMPLES
    %1 show.LTP -p /usr/lib/rivelta/plugins/BRX_Network.so --until 23:00
    %1 chase.LTP --interval 50 --loops 10
    %1 show.LTP --web 8080
    %1 dance.LTP --audio dance.ogg --audio-offset 120 --audio-sink alsa:hw:1,0
    %1 dance.LTP --audio-sink alsa:hw:1,0 --output-delay 380 -v
    %1 evening.rvshow -p /usr/lib/rivelta/plugins/BRX_Network.so
    %1 --next 5 evening.rvshow
)")
        .arg(program);
}

} // namespace rivelta
