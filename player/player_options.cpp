// SPDX-License-Identifier: GPL-3.0-or-later
#include "player_options.h"

#include "music_file.h"
#include "output_delay.h"
#include "pattern.h"
#include "player_help.h"
#include "plugin_host.h"
#include "served_address.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QRegularExpression>

#include <array>

namespace rivelta {

namespace {

// A refused command line: the reason, then where to look.
struct Refusal
{
    // Printed after the program's name and a colon by failure(), so it is a phrase without a full
    // stop or line break. It may quote what the user typed.
    QString reason;
};

// Starts from a fresh PlayerOptions, so values read before the refusal do not reach the caller.
// Both strings go into one arg() call: a "%1" the user typed, quoted in reason, is then left as it
// is, where chained calls would replace it.
PlayerOptions failure(const QString &reason, const QString &program)
{
    PlayerOptions result;
    result.action = PlayerOptions::Action::Fail;
    result.text = QStringLiteral("%1: %2\nTry '%1 --help' for more information.\n").arg(program, reason);
    return result;
}

// Names an option in messages by the last of its names. Options lists the short name first, so
// {"p", "plugin"} becomes "--plugin"; a lone one-letter name would get a single dash.
QString optionName(const QCommandLineOption &option)
{
    const QString name = option.names().constLast();
    return (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
}

// The option's value, when it was given; given twice is refused, since the
// second would silently win.
std::optional<QString> singleValue(const QCommandLineParser &parser, const QCommandLineOption &option)
{
    const QStringList values = parser.values(option);
    if (values.size() > 1)
        throw Refusal{QStringLiteral("%1 given more than once").arg(optionName(option))};
    // No option here declares a default value, so an empty list means it was not given. An empty
    // value, as in --audio "", still counts as given and comes back as an empty string; callers
    // that cannot use one check for it themselves.
    if (values.isEmpty())
        return std::nullopt;
    return values.first();
}

// Decimal only: an empty text, "12x" and "1.5" are all refused with the same message.
qlonglong wholeNumber(const QString &text, const QCommandLineOption &option)
{
    bool ok = false;
    const qlonglong value = text.toLongLong(&ok);
    if (!ok)
        throw Refusal{QStringLiteral("%1 wants a whole number, not '%2'").arg(optionName(option), text)};
    return value;
}

// A whole number from low to high; one too long for any integer is out of
// that range too, not something other than a number.
qlonglong numberIn(const QString &text, const QCommandLineOption &option, qlonglong low, qlonglong high)
{
    static const QRegularExpression digits(QStringLiteral("^[+-]?[0-9]+$"));
    bool ok = false;
    const qlonglong value = text.toLongLong(&ok);
    // Three cases with --loops, 1 to 1000000000: "0" converts but is too low; a number of 25
    // digits does not convert, yet matches the pattern, so it is reported as out of range as well;
    // "ten" neither converts nor matches and is left to wholeNumber below. The typed text is the
    // last arg(), so percent signs in it are not taken for placeholders.
    if ((ok && (value < low || value > high)) || (!ok && digits.match(text).hasMatch()))
        throw Refusal{
            QStringLiteral("%1 must be %2 to %3, not %4").arg(optionName(option)).arg(low).arg(high).arg(text)};
    // Reached with a number inside the range, which is returned, or with something that is no
    // number, which is refused there.
    return wholeNumber(text, option);
}

// At most one of the options may be given.
void refuseTogether(const QCommandLineParser &parser, std::initializer_list<const QCommandLineOption *> options)
{
    // Collects names in the order of the caller's list, not of the command line: --interval 5
    // --speed 3 gives "--speed and --interval cannot be used together". An option repeated on its
    // own adds one name and passes; singleValue catches that.
    QStringList given;
    for (const QCommandLineOption *option : options)
        if (parser.isSet(*option))
            given << optionName(*option);
    if (given.size() > 1)
        throw Refusal{QStringLiteral("%1 cannot be used together").arg(given.join(QStringLiteral(" and ")))};
}

// Each member both declares an option to the parser and serves as the key to ask for it later. The
// third argument, the value's name, is what makes an option take a value; those without it are
// plain switches. A new option needs a member, a place in addTo, one in playing() or patternOnly()
// where those apply, and its paragraph in playerHelpText.
struct Options
{
    QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")}};
    QCommandLineOption version{QStringLiteral("version")};
    QCommandLineOption plugin{{QStringLiteral("p"), QStringLiteral("plugin")}, {}, QStringLiteral("PATH")};
    QCommandLineOption start{QStringLiteral("start"), {}, QStringLiteral("N")};
    QCommandLineOption stop{QStringLiteral("stop"), {}, QStringLiteral("N")};
    QCommandLineOption speed{QStringLiteral("speed"), {}, QStringLiteral("S")};
    QCommandLineOption interval{QStringLiteral("interval"), {}, QStringLiteral("MS")};
    QCommandLineOption loops{QStringLiteral("loops"), {}, QStringLiteral("N")};
    QCommandLineOption forDuration{QStringLiteral("for"), {}, QStringLiteral("DURATION")};
    QCommandLineOption until{QStringLiteral("until"), {}, QStringLiteral("HH:MM")};
    QCommandLineOption realtime{QStringLiteral("realtime")};
    QCommandLineOption quiet{{QStringLiteral("q"), QStringLiteral("quiet")}};
    QCommandLineOption verbose{{QStringLiteral("v"), QStringLiteral("verbose")}};
    QCommandLineOption listPlugin{QStringLiteral("list-plugin"), {}, QStringLiteral("PATH")};
    QCommandLineOption web{QStringLiteral("web"), {}, QStringLiteral("[ADDRESS:]PORT")};
    QCommandLineOption setWebPassword{QStringLiteral("set-web-password")};
    QCommandLineOption rig{QStringLiteral("rig"), {}, QStringLiteral("FILE")};
    QCommandLineOption audio{QStringLiteral("audio"), {}, QStringLiteral("FILE")};
    QCommandLineOption audioOffset{QStringLiteral("audio-offset"), {}, QStringLiteral("MS")};
    QCommandLineOption noAudio{QStringLiteral("no-audio")};
    QCommandLineOption audioSink{QStringLiteral("audio-sink"), {}, QStringLiteral("OUTPUT")};
    QCommandLineOption outputDelay{QStringLiteral("output-delay"), {}, QStringLiteral("MS")};
    QCommandLineOption audioEnd{QStringLiteral("audio-end"), {}, QStringLiteral("stop|loop")};
    QCommandLineOption check{QStringLiteral("check")};
    QCommandLineOption next{QStringLiteral("next"), {}, QStringLiteral("N")};
    QCommandLineOption at{QStringLiteral("at"), {}, QStringLiteral("YYYY-MM-DDTHH:MM")};
    QCommandLineOption playlist{QStringLiteral("playlist"), {}, QStringLiteral("NAME")};

    // A member left out of this list is unknown to the parser, which then refuses it on the
    // command line.
    void addTo(QCommandLineParser &parser) const
    {
        parser.addOptions({help,     version,        plugin, start,       stop,     speed,     interval,
                           loops,    forDuration,    until,  realtime,    quiet,    verbose,   listPlugin,
                           web,      setWebPassword, audio,  audioOffset, noAudio,  audioSink, outputDelay,
                           audioEnd, check,          next,   at,          playlist, rig});
    }
    // The options that play: no use with a command that plays nothing.
    std::array<const QCommandLineOption *, 18> playing() const
    {
        // The array's size must match the entries: a size too large would fill the rest with null
        // pointers, which the loops over it dereference. The pointers lead into this object, so it
        // has to outlive the array; parsePlayerOptions keeps it for the whole reading.
        return {&plugin, &start, &stop,  &speed,       &interval, &loops,     &forDuration, &until,    &realtime,
                &web,    &rig,   &audio, &audioOffset, &noAudio,  &audioSink, &outputDelay, &audioEnd, &playlist};
    }
    // What a pattern is played with; a show file says it for each item
    // itself. --no-audio, --audio-sink and --output-delay apply to every
    // item's song.
    std::array<const QCommandLineOption *, 10> patternOnly() const
    {
        // The same rule on the size holds here. readShowPlayOptions refuses each of these next to
        // a show file.
        return {&start, &stop, &speed, &interval, &loops, &forDuration, &until, &audio, &audioOffset, &audioEnd};
    }
};

StopCondition readStopCondition(const QCommandLineParser &parser, const Options &o)
{
    // Has to come before the chain below, which takes the first option it finds and would pass
    // over the others without a word. With none of the three given, the default StopCondition is
    // returned.
    refuseTogether(parser, {&o.loops, &o.forDuration, &o.until});
    StopCondition stop;
    if (const auto text = singleValue(parser, o.loops)) {
        stop.kind = StopCondition::Kind::Loops;
        stop.loops = numberIn(*text, o.loops, 1, kMaxLoops);
    } else if (const auto text = singleValue(parser, o.forDuration)) {
        const auto duration = parseShowDuration(*text);
        if (!duration)
            throw Refusal{QStringLiteral("--for wants a duration such as 90s, 15m or 2h (more than 0, at most "
                                         "a year), not '%1'")
                              .arg(*text)};
        stop.kind = StopCondition::Kind::Duration;
        stop.duration = *duration;
    } else if (const auto text = singleValue(parser, o.until)) {
        const auto time = parseClockTime(*text);
        if (!time)
            throw Refusal{QStringLiteral("--until wants a time of day as HH:MM, not '%1'").arg(*text)};
        stop.kind = StopCondition::Kind::Until;
        stop.until = *time;
    }
    return stop;
}

// Where the songs go, or none at all: for a pattern's song and a show's alike.
void readAudioOutputOptions(const QCommandLineParser &parser, const Options &o, PlayerOptions &out)
{
    // Two separate pairs, because --audio-sink and --output-delay may be given together; one call
    // with all three would refuse that.
    refuseTogether(parser, {&o.noAudio, &o.audioSink});
    refuseTogether(parser, {&o.noAudio, &o.outputDelay});
    out.noAudio = parser.isSet(o.noAudio);
    if (const auto text = singleValue(parser, o.audioSink)) {
        const std::optional<audio::AudioOutput> sink = audio::parseAudioOutput(*text);
        if (!sink)
            throw Refusal{QStringLiteral("--audio-sink wants auto, pulse, alsa or alsa:DEVICE, not '%1'").arg(*text)};
        out.audioSink = *sink;
    }
    // Left unset when the option is absent, so --output-delay 0 is a delay of its own and not the
    // same as leaving it out. The range check comes before the narrowing to int.
    if (const auto text = singleValue(parser, o.outputDelay))
        out.outputDelayMs = int(numberIn(*text, o.outputDelay, kMinOutputDelay.count(), kMaxOutputDelay.count()));
}

void readAudioOptions(const QCommandLineParser &parser, const Options &o, PlayerOptions &out)
{
    // Checked pair by pair, so that --audio, --audio-offset and --audio-end can still be combined
    // with each other. The output's own clashes with --no-audio are checked in
    // readAudioOutputOptions, which show files use too.
    for (const QCommandLineOption *other : {&o.audio, &o.audioOffset, &o.audioEnd})
        refuseTogether(parser, {&o.noAudio, other});
    readAudioOutputOptions(parser, o, out);
    out.audioFile = singleValue(parser, o.audio);
    if (out.audioFile && out.audioFile->isEmpty())
        throw Refusal{QStringLiteral("--audio wants a song file")};
    if (const auto text = singleValue(parser, o.audioOffset)) {
        bool ok = false;
        const double ms = text->toDouble(&ok);
        const double limit = double(kMaxMusicOffset.count());
        // Read as a double, so 12.5 is accepted. The range is written as a negated "inside" test
        // because "nan" converts without an error and every comparison with it is false: this form
        // refuses it, while ms < -limit || ms > limit would let it through.
        if (!ok || !(ms >= -limit && ms <= limit))
            throw Refusal{QStringLiteral("--audio-offset wants milliseconds from -%1 to %1, not '%2'")
                              .arg(kMaxMusicOffset.count())
                              .arg(*text)};
        out.audioOffsetMs = ms;
    }
    if (const auto text = singleValue(parser, o.audioEnd)) {
        if (*text != QLatin1String("stop") && *text != QLatin1String("loop"))
            throw Refusal{QStringLiteral("--audio-end wants stop or loop, not '%1'").arg(*text)};
        out.loopSong = *text == QLatin1String("loop");
    }
    // Each pass of a looping song counts its steps afresh: --loops would never end.
    if (out.loopSong && parser.isSet(o.loops))
        throw Refusal{QStringLiteral("--loops and --audio-end loop cannot be used together")};
}

void readOutputOptions(const QCommandLineParser &parser, const Options &o, PlayerOptions &out)
{
    // The one option read with values() instead of singleValue, since it may be repeated. The
    // order on the command line is kept, as it is the load order.
    out.plugins = parser.values(o.plugin);
    if (out.plugins.size() > kPluginSlots)
        throw Refusal{QStringLiteral("at most %1 plugins, not %2").arg(kPluginSlots).arg(out.plugins.size())};
    out.realtime = parser.isSet(o.realtime);
    refuseTogether(parser, {&o.quiet, &o.verbose});
    if (parser.isSet(o.quiet))
        out.verbosity = PlayerOptions::Verbosity::Quiet;
    else if (parser.isSet(o.verbose))
        out.verbosity = PlayerOptions::Verbosity::Verbose;
}

void readWebOption(const QCommandLineParser &parser, const Options &o, PlayerOptions &out)
{
    if (const auto text = singleValue(parser, o.web)) {
        QString error;
        // Only checks the address here, so that a bad one is refused with the rest of the command
        // line. The text itself is kept, and PlayerWebPage::start parses it again.
        if (!web::parseServedAddress(*text, &error))
            throw Refusal{error};
        out.web = *text;
    }
    if (const auto rig = singleValue(parser, o.rig)) {
        // Relies on --web having been read just above; --rig may still come first on the command
        // line.
        if (out.web.isEmpty())
            throw Refusal{QStringLiteral("--rig draws the rig on the web page: give --web too")};
        out.rig = *rig;
    }
}

// A show file: its schedule, or one of its playlists now.
void readShowPlayOptions(const QCommandLineParser &parser, const Options &o, PlayerOptions &out)
{
    // Goes by whether the option is present, not by its value, so even --start 1 is refused
    // instead of being ignored.
    for (const QCommandLineOption *other : o.patternOnly())
        if (parser.isSet(*other))
            throw Refusal{QStringLiteral("a show file says how each pattern plays: %1 has no use with it")
                              .arg(optionName(*other))};
    readWebOption(parser, o, out);
    out.action = PlayerOptions::Action::PlayShow;
    // first() needs an argument to be there: readPlayOptions has made sure of exactly one before
    // it calls this.
    out.show = parser.positionalArguments().first();
    if (const auto name = singleValue(parser, o.playlist)) {
        // An empty playlist in the result means "run the schedule", so an empty name has to be
        // refused or it would start the schedule instead.
        if (name->isEmpty())
            throw Refusal{QStringLiteral("--playlist wants the name of a playlist")};
        out.playlist = *name;
    }
    readAudioOutputOptions(parser, o, out);
    readOutputOptions(parser, o, out);
}

// Reads the command line when something is to be played. The file's name alone decides between a
// pattern and a show, and a show goes its own way and returns early; for a pattern the action
// stays at its default, Play.
void readPlayOptions(const QCommandLineParser &parser, const Options &o, PlayerOptions &out)
{
    const QStringList files = parser.positionalArguments();
    if (files.isEmpty())
        throw Refusal{QStringLiteral("no pattern file given")};
    if (files.size() > 1)
        throw Refusal{QStringLiteral("one pattern file at most, not %1").arg(files.size())};
    if (isShowFileName(files.first())) {
        readShowPlayOptions(parser, o, out);
        return;
    }
    if (parser.isSet(o.playlist))
        throw Refusal{QStringLiteral("--playlist wants a show file (.rvshow), not a pattern")};
    out.pattern = files.first();
    // Start and stop are each held to the general row limits only. The pattern has not been
    // opened, so its real length is not known yet.
    if (const auto text = singleValue(parser, o.start))
        out.startRow = int(numberIn(*text, o.start, kRowMin, kRowMax));
    if (const auto text = singleValue(parser, o.stop))
        out.stopRow = int(numberIn(*text, o.stop, kRowMin, kRowMax));
    // Both set the time between steps, so one of them would have to lose.
    refuseTogether(parser, {&o.speed, &o.interval});
    if (const auto text = singleValue(parser, o.speed))
        out.speed = int(numberIn(*text, o.speed, kSpeedMin, kSpeedMax));
    // The upper limit, 86400000, fits in 32 bits, so the cast loses nothing once the range is
    // checked.
    if (const auto text = singleValue(parser, o.interval))
        out.intervalMs = uint32_t(numberIn(*text, o.interval, 1, kMaxIntervalMs));
    out.stop = readStopCondition(parser, o);
    readWebOption(parser, o, out);
    readAudioOptions(parser, o, out);
    readOutputOptions(parser, o, out);
}

// Stops at the first playing option in the order of playing(): --check with --loops 3 gives
// "--check plays nothing: --loops has no use with it". -q and -v are not in that list and pass.
void refusePlaying(const QCommandLineParser &parser, const Options &o, const QCommandLineOption &command)
{
    for (const QCommandLineOption *other : o.playing())
        if (parser.isSet(*other))
            throw Refusal{
                QStringLiteral("%1 plays nothing: %2 has no use with it").arg(optionName(command), optionName(*other))};
}

void readListPlugin(const QCommandLineParser &parser, const Options &o, PlayerOptions &out)
{
    refusePlaying(parser, o, o.listPlugin);
    if (!parser.positionalArguments().isEmpty())
        throw Refusal{QStringLiteral("--list-plugin plays nothing: no pattern file with it")};
    out.action = PlayerOptions::Action::ListPlugin;
    // Can be dereferenced without a check: this is called only when --list-plugin is set, and
    // singleValue throws when it is given twice.
    out.listPlugin = *singleValue(parser, o.listPlugin);
}

void readSetWebPassword(const QCommandLineParser &parser, PlayerOptions &out)
{
    // optionNames() holds a name for each time an option was found, --set-web-password itself
    // included. More than one therefore means another option or a repeat, and both are refused.
    if (!parser.positionalArguments().isEmpty() || parser.optionNames().size() > 1)
        throw Refusal{QStringLiteral("--set-web-password reads the password from standard input and takes "
                                     "nothing else")};
    out.action = PlayerOptions::Action::SetWebPassword;
}

// --check SHOW, --next N SHOW [--at TIME]: commands on a show file that play nothing.
void readShowCommand(const QCommandLineParser &parser, const Options &o, PlayerOptions &out)
{
    refuseTogether(parser, {&o.check, &o.next});
    // The command that was given, to name it in the messages. The caller has seen that one of the
    // two is set, so not --check means --next.
    const QCommandLineOption &command = parser.isSet(o.check) ? o.check : o.next;
    refusePlaying(parser, o, command);
    const QStringList files = parser.positionalArguments();
    if (files.isEmpty())
        throw Refusal{QStringLiteral("%1 wants a show file").arg(optionName(command))};
    if (files.size() > 1)
        throw Refusal{QStringLiteral("one show file at most, not %1").arg(files.size())};
    // Taken as a show file whatever its name; the .rvshow ending matters only when playing.
    out.show = files.first();
    if (parser.isSet(o.check)) {
        if (parser.isSet(o.at))
            throw Refusal{QStringLiteral("--at has no use without --next")};
        out.action = PlayerOptions::Action::CheckShow;
        return;
    }
    out.action = PlayerOptions::Action::ListSlots;
    // --next is known to be set here, so the value exists. Its limit, kMaxNextSlots, keeps the
    // cast to int within range.
    out.nextSlots = int(numberIn(*singleValue(parser, o.next), o.next, 1, kMaxNextSlots));
    if (const auto text = singleValue(parser, o.at)) {
        out.slotsFrom = QDateTime::fromString(*text, Qt::ISODate);
        // An invalid slotsFrom means "from now" to whoever reads the result, so a mistyped time
        // has to be refused here or it would pass as a missing --at.
        if (!out.slotsFrom.isValid())
            throw Refusal{QStringLiteral("--at wants a local time as YYYY-MM-DDTHH:MM, not '%1'").arg(*text)};
    }
}

} // namespace

bool isShowFileName(const QString &path)
{
    // Looks at the ending only and opens nothing: EVENING.RVSHOW is a show, evening.rvshow.bak a
    // pattern.
    return path.endsWith(QLatin1String(".rvshow"), Qt::CaseInsensitive);
}

PlayerOptions parsePlayerOptions(const QStringList &arguments, const QString &version)
{
    // Messages and help show the bare file name: /usr/bin/rivelta-play becomes rivelta-play. The
    // fixed name stands in when there are no arguments at all.
    const QString program =
        arguments.isEmpty() ? QStringLiteral("rivelta-play") : QFileInfo(arguments.first()).fileName();
    QCommandLineParser parser;
    // Letters after a single dash are short options run together: -qv is -q -v, and -web is not
    // --web.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsCompactedShortOptions);
    const Options o;
    o.addTo(parser);
    // parse() returns on an error, where process() would print it and exit. Unknown options and
    // missing values end here.
    if (!parser.parse(arguments))
        return failure(parser.errorText(), program);

    PlayerOptions result;
    // Comes before the checks on combinations, so --help works beside options that clash, such as
    // --speed with --interval. An unknown option has already failed above. With --version as well,
    // help wins.
    if (parser.isSet(o.help)) {
        result.action = PlayerOptions::Action::ShowHelp;
        result.text = playerHelpText(program);
        return result;
    }
    if (parser.isSet(o.version)) {
        result.action = PlayerOptions::Action::ShowVersion;
        result.text = QStringLiteral("%1 %2\n").arg(program, version);
        return result;
    }
    // The readers below report a problem by throwing Refusal, from whatever depth, and the catch
    // turns it into the Fail result. No Refusal leaves this function.
    try {
        refuseTogether(parser, {&o.listPlugin, &o.check, &o.next});
        // Asked first because readSetWebPassword refuses every other option itself. The order of
        // the rest matters at the end: --at is refused only once --next is ruled out, and playing
        // is what remains.
        if (parser.isSet(o.setWebPassword))
            readSetWebPassword(parser, result);
        else if (parser.isSet(o.listPlugin))
            readListPlugin(parser, o, result);
        else if (parser.isSet(o.check) || parser.isSet(o.next))
            readShowCommand(parser, o, result);
        else if (parser.isSet(o.at))
            throw Refusal{QStringLiteral("--at has no use without --next")};
        else
            readPlayOptions(parser, o, result);
    } catch (const Refusal &refusal) {
        return failure(refusal.reason, program);
    }
    return result;
}

} // namespace rivelta
