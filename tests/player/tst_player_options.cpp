// SPDX-License-Identifier: GPL-3.0-or-later
// rivelta-play's command line: what is taken, what is refused and why.
#include "player_options.h"

#include <QtTest>

using rivelta::PlayerOptions;
using rivelta::StopCondition;
using Action = PlayerOptions::Action;

// Feeds argument lists to parsePlayerOptions and checks the PlayerOptions that comes back; no file
// is opened and nothing is played. Most cases are table rows: a _data slot fills the columns, and
// the slot of the same name runs once for each row, builds the command line through parse() and
// compares the result. Refused lines are judged by their message, accepted ones by their action
// and the fields they set. The metatype declarations let the enums be stored as table columns. The
// cases share no state, so a row can be added or taken out alone.
Q_DECLARE_METATYPE(PlayerOptions::Action)
Q_DECLARE_METATYPE(PlayerOptions::Verbosity)
Q_DECLARE_METATYPE(StopCondition::Kind)

namespace {

// Puts the program's name in front, as in a real argument list, so the rows hold only what a user
// would type after it. The fixed version 1.2.3 comes back in the text of --version, where
// answersBeforeAnythingElse looks for it.
PlayerOptions parse(const QStringList &args)
{
    return rivelta::parsePlayerOptions(QStringList{"rivelta-play"} + args, "1.2.3");
}

} // namespace

// Qt Test finds the private slots through the meta-object and pairs each test with its table by
// name: refused takes its rows from refused_data. A renamed test needs its _data slot renamed with
// it, or it runs without its rows.
class TestPlayerOptions : public QObject
{
    Q_OBJECT
private slots:
    void refused_data();
    void refused();
    void playOptions();
    void rowsAndSpeedAtTheirLimits_data();
    void rowsAndSpeedAtTheirLimits();
    void stopConditions_data();
    void stopConditions();
    void verbosity_data();
    void verbosity();
    void answersBeforeAnythingElse_data();
    void answersBeforeAnythingElse();
    void listPlugin();
    void showCommands();
};

// One row for each refusal, with the start of its message after the program's name. Rows that
// differ only in a number sit just outside a limit, so a changed limit in the parser has to be
// changed here too, in the value and in the text.
void TestPlayerOptions::refused_data()
{
    QTest::addColumn<QStringList>("args");
    // The reason may stop short of the whole message, since refused() compares only the beginning;
    // "--for wants a duration" leaves the rest of that line free.
    QTest::addColumn<QString>("reason");
    QTest::newRow("no pattern") << QStringList{} << "no pattern file given";
    QTest::newRow("two patterns") << QStringList{"a.LTP", "b.LTP"} << "one pattern file at most, not 2";
    QTest::newRow("unknown option") << QStringList{"--fast", "a.LTP"} << "Unknown option 'fast'";
    // The option is the last word, so there is no value to take; this differs from an empty value,
    // which the "audio empty" row covers.
    QTest::newRow("value missing") << QStringList{"a.LTP", "--loops"} << "Missing value after '--loops'";
    QTest::newRow("speed and interval") << QStringList{"a.LTP", "--speed", "5", "--interval", "5"}
                                        << "--speed and --interval cannot be used together";
    QTest::newRow("loops and for") << QStringList{"a.LTP", "--loops", "2", "--for", "1m"}
                                   << "--loops and --for cannot be used together";
    QTest::newRow("for and until") << QStringList{"a.LTP", "--for", "1m", "--until", "23:00"}
                                   << "--for and --until cannot be used together";
    // The short forms are given, but the message names the long ones.
    QTest::newRow("quiet and verbose") << QStringList{"a.LTP", "-q", "-v"}
                                       << "--quiet and --verbose cannot be used together";
    // A second value is refused rather than replacing the first. Only some options may be
    // repeated: playOptions gives two plugins.
    QTest::newRow("interval twice") << QStringList{"a.LTP", "--interval", "5", "--interval", "6"}
                                    << "--interval given more than once";
    QTest::newRow("rig without page") << QStringList{"a.LTP", "--rig", "house.rvrig"}
                                      << "--rig draws the rig on the web page: give --web too";
    QTest::newRow("start no number") << QStringList{"a.LTP", "--start", "x"} << "--start wants a whole number, not 'x'";
    QTest::newRow("interval 0") << QStringList{"a.LTP", "--interval", "0"} << "--interval must be 1 to 86400000, not 0";
    // 24 hours x 60 x 60 x 1000 is 86400000 ms, so this is the first value past a whole day.
    QTest::newRow("interval past a day") << QStringList{"a.LTP", "--interval", "86400001"}
                                         << "--interval must be 1 to 86400000, not 86400001";
    QTest::newRow("speed above") << QStringList{"a.LTP", "--speed", "900"} << "--speed must be 0 to 800, not 900";
    // The word after the option is taken as its value although it begins with a dash, so the
    // answer is about the range and not about an unknown option "1".
    QTest::newRow("speed below") << QStringList{"a.LTP", "--speed", "-1"} << "--speed must be 0 to 800, not -1";
    // Twenty nines are more than 64 bits can hold, so a plain integer conversion fails as it does
    // for "fast". The message must still speak of the range and quote all the digits: this is a
    // whole number, only too large.
    QTest::newRow("speed past any integer") << QStringList{"a.LTP", "--speed", "99999999999999999999"}
                                            << "--speed must be 0 to 800, not 99999999999999999999";
    QTest::newRow("speed no number") << QStringList{"a.LTP", "--speed", "fast"}
                                     << "--speed wants a whole number, not 'fast'";
    QTest::newRow("start 0") << QStringList{"a.LTP", "--start", "0"} << "--start must be 1 to 9999999, not 0";
    QTest::newRow("start below") << QStringList{"a.LTP", "--start", "-5"} << "--start must be 1 to 9999999, not -5";
    QTest::newRow("stop past the rows") << QStringList{"a.LTP", "--stop", "10000000"}
                                        << "--stop must be 1 to 9999999, not 10000000";
    // 99999999999 fits in 64 bits but not in a 32-bit int. Narrowed before the check it would
    // become another number, and the message would no longer quote what was typed.
    QTest::newRow("stop past int") << QStringList{"a.LTP", "--stop", "99999999999"}
                                   << "--stop must be 1 to 9999999, not 99999999999";
    // The same beyond the lower end: a negative number too long for any integer type is still out
    // of range, not "no whole number".
    QTest::newRow("interval past any integer") << QStringList{"a.LTP", "--interval", "-99999999999999999999"}
                                               << "--interval must be 1 to 86400000, not -99999999999999999999";
    QTest::newRow("loops past any integer") << QStringList{"a.LTP", "--loops", "99999999999999999999"}
                                            << "--loops must be 1 to 1000000000, not 99999999999999999999";
    QTest::newRow("loops 0") << QStringList{"a.LTP", "--loops", "0"} << "--loops must be 1 to 1000000000, not 0";
    QTest::newRow("loops negative") << QStringList{"a.LTP", "--loops", "-3"}
                                    << "--loops must be 1 to 1000000000, not -3";
    QTest::newRow("for nonsense") << QStringList{"a.LTP", "--for", "soon"} << "--for wants a duration";
    // A well-formed duration of no length gets the same answer as nonsense.
    QTest::newRow("for zero") << QStringList{"a.LTP", "--for", "0s"} << "--for wants a duration";
    // The day ends at 23:59; midnight has to be written as 00:00.
    QTest::newRow("until 24:00") << QStringList{"a.LTP", "--until", "24:00"}
                                 << "--until wants a time of day as HH:MM, not '24:00'";
    QTest::newRow("until with seconds") << QStringList{"a.LTP", "--until", "23:00:00"} << "--until wants a time of day";
    QStringList many{"a.LTP"};
    // Runs from 0 to 32 and so adds 33 pairs of -p and a name, one plugin more than the 32
    // allowed. The names differ, so that repeated names cannot be what is refused.
    for (int i = 0; i < 33; ++i)
        many << "-p" << QString("BRX_%1.so").arg(i);
    QTest::newRow("33 plugins") << many << "at most 32 plugins, not 33";
    QTest::newRow("list with a pattern") << QStringList{"--list-plugin", "x.so", "a.LTP"}
                                         << "--list-plugin plays nothing: no pattern file with it";
    QTest::newRow("list with loops") << QStringList{"--list-plugin", "x.so", "--loops", "1"}
                                     << "--list-plugin plays nothing: --loops has no use with it";
    // Options that only matter when something plays are refused beside --list-plugin instead of
    // being ignored; -q is accepted, as listPlugin() shows.
    QTest::newRow("list with audio") << QStringList{"--list-plugin", "x.so", "--audio", "a.ogg"}
                                     << "--list-plugin plays nothing: --audio has no use with it";
    QTest::newRow("no audio and audio") << QStringList{"a.LTP", "--no-audio", "--audio", "a.ogg"}
                                        << "--no-audio and --audio cannot be used together";
    // The options come in the other order than in the message: the wording of a conflict is fixed
    // and does not follow the command line.
    QTest::newRow("no audio and an offset") << QStringList{"a.LTP", "--audio-offset", "5", "--no-audio"}
                                            << "--no-audio and --audio-offset cannot be used together";
    QTest::newRow("no audio and a sink") << QStringList{"a.LTP", "--no-audio", "--audio-sink", "pulse"}
                                         << "--no-audio and --audio-sink cannot be used together";
    QTest::newRow("audio empty") << QStringList{"a.LTP", "--audio", ""} << "--audio wants a song file";
    QTest::newRow("audio twice") << QStringList{"a.LTP", "--audio", "a.ogg", "--audio", "b.ogg"}
                                 << "--audio given more than once";
    // The offset may have a fraction, so its limits are tested half a millisecond outside as well,
    // with -10000.5. One message serves both a value out of range and one that is no number, with
    // the typed text in quotes.
    const QString offset = "--audio-offset wants milliseconds from -10000 to 10000, not ";
    QTest::newRow("offset too low") << QStringList{"a.LTP", "--audio-offset", "-10000.5"} << offset + "'-10000.5'";
    QTest::newRow("offset too high") << QStringList{"a.LTP", "--audio-offset", "10001"} << offset + "'10001'";
    QTest::newRow("offset no number") << QStringList{"a.LTP", "--audio-offset", "soon"} << offset + "'soon'";
    // "nan" can be read as a floating-point number, and it compares false with both limits, so a
    // check for "below the lowest or above the highest" alone would let it through.
    QTest::newRow("offset nan") << QStringList{"a.LTP", "--audio-offset", "nan"} << offset + "'nan'";
    QTest::newRow("sink unknown") << QStringList{"a.LTP", "--audio-sink", "jack"}
                                  << "--audio-sink wants auto, pulse, alsa or alsa:DEVICE, not 'jack'";
    // Unlike the offset, the delay is a whole number with a range message of its own, which quotes
    // the value without quotation marks; a fraction such as 250.5 is refused as no whole number.
    const QString delay = "--output-delay must be -2000 to 10000, not ";
    QTest::newRow("delay too low") << QStringList{"a.LTP", "--output-delay", "-2001"} << delay + "-2001";
    // Given with a show file, so that the range is seen to be checked there too and not only for a
    // pattern.
    QTest::newRow("delay too high") << QStringList{"evening.rvshow", "--output-delay", "10001"} << delay + "10001";
    QTest::newRow("delay a fraction") << QStringList{"a.LTP", "--output-delay", "250.5"}
                                      << "--output-delay wants a whole number, not '250.5'";
    QTest::newRow("no audio and a delay") << QStringList{"a.LTP", "--no-audio", "--output-delay", "300"}
                                          << "--no-audio and --output-delay cannot be used together";
    QTest::newRow("list with a delay") << QStringList{"--list-plugin", "x.so", "--output-delay", "300"}
                                       << "--list-plugin plays nothing: --output-delay has no use with it";
    QTest::newRow("audio end unknown") << QStringList{"a.LTP", "--audio-end", "fade"}
                                       << "--audio-end wants stop or loop, not 'fade'";
    // Only the looping end conflicts with a count of loops, and the message therefore names the
    // value along with the option.
    QTest::newRow("loops with a looping song") << QStringList{"a.LTP", "--loops", "2", "--audio-end", "loop"}
                                               << "--loops and --audio-end loop cannot be used together";
    QTest::newRow("check without a show") << QStringList{"--check"} << "--check wants a show file";
    QTest::newRow("next without a show") << QStringList{"--next", "3"} << "--next wants a show file";
    // With --check the surplus file is counted as a show file; the "two patterns" row has the same
    // mistake worded for patterns.
    QTest::newRow("check two shows") << QStringList{"--check", "a.rvshow", "b.rvshow"}
                                     << "one show file at most, not 2";
    QTest::newRow("check and next") << QStringList{"--check", "--next", "2", "a.rvshow"}
                                    << "--check and --next cannot be used together";
    QTest::newRow("check and list") << QStringList{"--check", "--list-plugin", "x.so"}
                                    << "--list-plugin and --check cannot be used together";
    // -p is reported under its long name, --plugin.
    QTest::newRow("check with a plugin") << QStringList{"--check", "a.rvshow", "-p", "x.so"}
                                         << "--check plays nothing: --plugin has no use with it";
    QTest::newRow("next with until") << QStringList{"--next", "2", "a.rvshow", "--until", "23:00"}
                                     << "--next plays nothing: --until has no use with it";
    QTest::newRow("next 0") << QStringList{"--next", "0", "a.rvshow"} << "--next must be 1 to 1000, not 0";
    QTest::newRow("next many") << QStringList{"--next", "1001", "a.rvshow"} << "--next must be 1 to 1000, not 1001";
    QTest::newRow("next no number") << QStringList{"--next", "all", "a.rvshow"}
                                    << "--next wants a whole number, not 'all'";
    QTest::newRow("at bad") << QStringList{"--next", "2", "--at", "tomorrow", "a.rvshow"}
                            << "--at wants a local time as YYYY-MM-DDTHH:MM, not 'tomorrow'";
    // --at only sets where the list of --next begins, so it is refused both with --check and, in
    // the next row, with a pattern to play.
    QTest::newRow("at with check") << QStringList{"--check", "--at", "2026-12-24T18:00", "a.rvshow"}
                                   << "--at has no use without --next";
    QTest::newRow("at alone") << QStringList{"--at", "2026-12-24T18:00", "a.LTP"} << "--at has no use without --next";
    // From here on a show file is given together with options that belong to a single pattern.
    // Those are refused, while the ones for the whole run, such as --audio-sink and
    // --output-delay, are taken; showCommands() has those.
    QTest::newRow("show with loops") << QStringList{"evening.rvshow", "--loops", "2"}
                                     << "a show file says how each pattern plays: --loops has no use with it";
    QTest::newRow("show with interval") << QStringList{"evening.rvshow", "--interval", "20"}
                                        << "a show file says how each pattern plays: --interval has no use with it";
    QTest::newRow("show with a song") << QStringList{"evening.rvshow", "--audio", "a.ogg"}
                                      << "a show file says how each pattern plays: --audio has no use with it";
    QTest::newRow("show with a song's end")
        << QStringList{"evening.rvshow", "--audio-end", "loop"}
        << "a show file says how each pattern plays: --audio-end has no use with it";
    // A show file may have either option, but the conflict between the two holds there as it does
    // for a pattern.
    QTest::newRow("show without songs to a sink") << QStringList{"evening.rvshow", "--no-audio", "--audio-sink", "alsa"}
                                                  << "--no-audio and --audio-sink cannot be used together";
    QTest::newRow("show to an unknown sink") << QStringList{"evening.rvshow", "--audio-sink", "jack"}
                                             << "--audio-sink wants auto, pulse, alsa or alsa:DEVICE, not 'jack'";
    QTest::newRow("playlist of a pattern")
        << QStringList{"a.LTP", "--playlist", "P"} << "--playlist wants a show file (.rvshow), not a pattern";
    QTest::newRow("playlist empty") << QStringList{"a.rvshow", "--playlist", ""}
                                    << "--playlist wants the name of a playlist";
    QTest::newRow("playlist twice") << QStringList{"a.rvshow", "--playlist", "P", "--playlist", "Q"}
                                    << "--playlist given more than once";
    QTest::newRow("check with playlist") << QStringList{"--check", "a.rvshow", "--playlist", "P"}
                                         << "--check plays nothing: --playlist has no use with it";
}

// Checks the frame around each reason: the program's name before it and the hint at --help as the
// last line. On a mismatch the whole text is printed, since the row alone does not show what the
// parser said.
void TestPlayerOptions::refused()
{
    QFETCH(QStringList, args);
    QFETCH(QString, reason);
    const PlayerOptions o = parse(args);
    QCOMPARE(o.action, Action::Fail);
    QVERIFY2(o.text.startsWith("rivelta-play: " + reason), qPrintable(o.text));
    QVERIFY(o.text.endsWith("Try 'rivelta-play --help' for more information.\n"));
}

// A full command line, a bare one and single options that are accepted. The bare one matters as
// much as the full one: options not given must stay unset, so that the caller can tell them from
// values typed by the user.
void TestPlayerOptions::playOptions()
{
    // The pattern stands between options, and the plugins come once as -p and once as --plugin;
    // both spellings must end up in one list.
    const PlayerOptions o = parse({"-p", "/a/BRX_One.so", "show.LTP", "--plugin", "/b/BRX_Two.so", "--start", "3",
                                   "--stop", "7", "--interval", "20", "--realtime"});
    QCOMPARE(o.action, Action::Play);
    QCOMPARE(o.pattern, QString("show.LTP"));
    QCOMPARE(o.plugins, (QStringList{"/a/BRX_One.so", "/b/BRX_Two.so"})); // in the order given
    QCOMPARE(o.startRow, std::optional<int>(3));
    QCOMPARE(o.stopRow, std::optional<int>(7));
    QCOMPARE(o.intervalMs, std::optional<uint32_t>(20));
    // Setting the interval leaves the speed unset; the two exclude each other, as refused_data has
    // it.
    QVERIFY(!o.speed);
    QVERIFY(o.realtime);
    QCOMPARE(o.stop.kind, StopCondition::Kind::Never);

    const PlayerOptions plain = parse({"show.LTP"});
    QCOMPARE(plain.action, Action::Play);
    QVERIFY(plain.plugins.isEmpty() && !plain.startRow && !plain.stopRow && !plain.speed && !plain.intervalMs);
    QVERIFY(!plain.realtime);
    QVERIFY(!plain.audioFile && !plain.audioOffsetMs && !plain.noAudio && !plain.loopSong);
    QCOMPARE(plain.audioSink, rivelta::audio::AudioOutput{});

    // The sink is split at its first colon only: "alsa:hw:1,0" gives the kind Alsa and the device
    // "hw:1,0", whose own colon must survive. The offset -120.5 has an exact binary form, so it
    // can be compared for equality.
    const PlayerOptions song = parse({"show.LTP", "--audio", "songs/a.ogg", "--audio-offset", "-120.5", "--audio-sink",
                                      "alsa:hw:1,0", "--audio-end", "loop"});
    QCOMPARE(song.audioFile, std::optional<QString>("songs/a.ogg"));
    QCOMPARE(song.audioOffsetMs, std::optional<double>(-120.5));
    QCOMPARE(song.audioSink.kind, rivelta::audio::AudioOutput::Kind::Alsa);
    QCOMPARE(song.audioSink.device, QString("hw:1,0"));
    QVERIFY(song.loopSong);
    QVERIFY(!song.outputDelayMs); // the saved one, read when the song plays
    // Both ends of the delay's range are allowed; -2001 and 10001, one step further, are refused
    // in refused_data.
    QCOMPARE(parse({"show.LTP", "--output-delay", "-2000"}).outputDelayMs, std::optional<int>(-2000));
    QCOMPARE(parse({"show.LTP", "--output-delay", "10000"}).outputDelayMs, std::optional<int>(10000));
    QVERIFY(parse({"show.LTP", "--no-audio"}).noAudio);
    // "stop" is a valid word that leaves the flag as it is without the option.
    QVERIFY(!parse({"show.LTP", "--audio-end", "stop"}).loopSong);
    QCOMPARE(parse({"show.LTP", "--web", "8080", "--rig", "house.rvrig"}).rig, QStringLiteral("house.rvrig"));
    QCOMPARE(parse({"evening.rvshow", "--web", "8080", "--rig", "house.rvrig"}).rig, QStringLiteral("house.rvrig"));
}

// The accepted side of the limits whose refused side is in refused_data: speed 800 is taken here,
// 900 is refused there.
void TestPlayerOptions::rowsAndSpeedAtTheirLimits_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("expected");
    QTest::newRow("first row") << "--start"
                               << "1" << 1;
    QTest::newRow("last row") << "--stop"
                              << "9999999" << 9999999; // the pattern keeps it inside its rows
    QTest::newRow("slowest") << "--speed"
                             << "0" << 0;
    QTest::newRow("fastest") << "--speed"
                             << "800" << 800;
    // A leading plus is part of a whole number, so "+700" reads as 700.
    QTest::newRow("speed with a sign") << "--speed"
                                       << "+700" << 700;
}

void TestPlayerOptions::rowsAndSpeedAtTheirLimits()
{
    QFETCH(QString, option);
    QFETCH(QString, value);
    QFETCH(int, expected);
    const PlayerOptions o = parse({"a.LTP", option, value});
    QCOMPARE(o.action, Action::Play);
    // Picks the field that belongs to the row's option. Anything other than --start and --stop
    // falls through to the speed, so a row for another option needs a branch of its own here.
    const std::optional<int> got = option == "--start" ? o.startRow : option == "--stop" ? o.stopRow : o.speed;
    QCOMPARE(got, std::optional<int>(expected));
}

// Each row fills the one field its kind uses and expects the others at zero or at an invalid
// QTime, so a value stored in the wrong field is noticed. Durations are in milliseconds: 90s is 90
// x 1000 = 90000, and 2h is 2 x 3600 x 1000 = 7200000.
void TestPlayerOptions::stopConditions_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<StopCondition::Kind>("kind");
    QTest::addColumn<qint64>("loops");
    QTest::addColumn<qint64>("durationMs");
    QTest::addColumn<QTime>("until");
    QTest::newRow("forever") << QStringList{} << StopCondition::Kind::Never << 0LL << 0LL << QTime();
    QTest::newRow("loops") << QStringList{"--loops", "12"} << StopCondition::Kind::Loops << 12LL << 0LL << QTime();
    QTest::newRow("for 90s") << QStringList{"--for", "90s"} << StopCondition::Kind::Duration << 0LL << 90'000LL
                             << QTime();
    QTest::newRow("for 2h") << QStringList{"--for", "2h"} << StopCondition::Kind::Duration << 0LL << 7'200'000LL
                            << QTime();
    QTest::newRow("until") << QStringList{"--until", "23:05"} << StopCondition::Kind::Until << 0LL << 0LL
                           << QTime(23, 5);
}

void TestPlayerOptions::stopConditions()
{
    QFETCH(QStringList, args);
    QFETCH(StopCondition::Kind, kind);
    const PlayerOptions o = parse(QStringList{"a.LTP"} + args);
    QCOMPARE(o.action, Action::Play);
    QCOMPARE(o.stop.kind, kind);
    // QTEST looks the column up by the type of its first argument, which must match the column's
    // exactly; hence the conversions to qint64, here and for the duration.
    QTEST(qint64(o.stop.loops), "loops");
    QTEST(qint64(o.stop.duration.count()), "durationMs");
    QTEST(o.stop.until, "until");
}

void TestPlayerOptions::verbosity_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<PlayerOptions::Verbosity>("verbosity");
    QTest::newRow("default") << QStringList{} << PlayerOptions::Verbosity::Normal;
    QTest::newRow("-q") << QStringList{"-q"} << PlayerOptions::Verbosity::Quiet;
    QTest::newRow("--quiet") << QStringList{"--quiet"} << PlayerOptions::Verbosity::Quiet;
    QTest::newRow("-v") << QStringList{"-v"} << PlayerOptions::Verbosity::Verbose;
}

void TestPlayerOptions::verbosity()
{
    QFETCH(QStringList, args);
    QTEST(parse(QStringList{"a.LTP"} + args).verbosity, "verbosity");
}

// Each of these lines would be refused without its help or version option: --loops 0 is out of
// range, two patterns are one too many, and -h alone names no pattern.
void TestPlayerOptions::answersBeforeAnythingElse_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<Action>("action");
    QTest::addColumn<QString>("textStart");
    // Help and version answer even beside options that would be refused.
    QTest::newRow("help") << QStringList{"--help", "--loops", "0"} << Action::ShowHelp << "NAME\n    rivelta-play - ";
    QTest::newRow("-h") << QStringList{"-h"} << Action::ShowHelp << "NAME\n";
    QTest::newRow("version") << QStringList{"--version", "a.LTP", "b.LTP"} << Action::ShowVersion
                             << "rivelta-play 1.2.3\n";
}

void TestPlayerOptions::answersBeforeAnythingElse()
{
    QFETCH(QStringList, args);
    QFETCH(QString, textStart);
    const PlayerOptions o = parse(args);
    QTEST(o.action, "action");
    QVERIFY2(o.text.startsWith(textStart), qPrintable(o.text));
}

// No pattern is needed here, and the plugin's path comes back as it was typed.
void TestPlayerOptions::listPlugin()
{
    const PlayerOptions o = parse({"--list-plugin", "/x/BRX_Network.so", "-q"});
    QCOMPARE(o.action, Action::ListPlugin);
    QCOMPARE(o.listPlugin, QString("/x/BRX_Network.so"));
}

// The three things done with a show file: checking it, listing its coming slots and playing it.
// The file may stand before or after the options.
void TestPlayerOptions::showCommands()
{
    const PlayerOptions check = parse({"--check", "evening.rvshow", "-q"});
    QCOMPARE(check.action, Action::CheckShow);
    QCOMPARE(check.show, QString("evening.rvshow"));

    const PlayerOptions next = parse({"evening.rvshow", "--next", "7"});
    QCOMPARE(next.action, Action::ListSlots);
    QCOMPARE(next.show, QString("evening.rvshow"));
    QCOMPARE(next.nextSlots, 7);
    // Without --at the start stays an invalid QDateTime, which tells "not given" from any real
    // time.
    QVERIFY(!next.slotsFrom.isValid());

    const PlayerOptions at = parse({"--next", "1", "--at", "2026-12-24T18:30", "evening.rvshow"});
    // This QDateTime is in local time, which is how --at is to be read.
    QCOMPARE(at.slotsFrom, QDateTime(QDate(2026, 12, 24), QTime(18, 30)));

    // The ending is recognised in capitals too, while the name is kept as typed. The file must
    // land in show, not in pattern, and an empty playlist means that none was named.
    const PlayerOptions play = parse({"Evening.RVSHOW", "-p", "/a/BRX_One.so", "--realtime", "-q"});
    QCOMPARE(play.action, Action::PlayShow);
    QCOMPARE(play.show, QString("Evening.RVSHOW"));
    QVERIFY(play.pattern.isEmpty() && play.playlist.isEmpty());
    QCOMPARE(play.plugins, QStringList{"/a/BRX_One.so"});
    QVERIFY(play.realtime);
    QCOMPARE(play.verbosity, PlayerOptions::Verbosity::Quiet);
    QCOMPARE(parse({"evening.rvshow", "--playlist", "Evening"}).playlist, QString("Evening"));
    // Where every item's song goes, or no songs at all.
    QVERIFY(!play.noAudio);
    QVERIFY(parse({"evening.rvshow", "--no-audio"}).noAudio);
    const PlayerOptions sink = parse({"evening.rvshow", "--audio-sink", "alsa:hw:1,0"});
    QCOMPARE(sink.audioSink.kind, rivelta::audio::AudioOutput::Kind::Alsa);
    QCOMPARE(sink.audioSink.device, QString("hw:1,0"));
    QCOMPARE(parse({"evening.rvshow", "--output-delay", "380"}).outputDelayMs, std::optional<int>(380));
}

// Runs the tests without creating an application object, so the parser has to work from the list
// it is handed alone.
QTEST_APPLESS_MAIN(TestPlayerOptions)
#include "tst_player_options.moc"
