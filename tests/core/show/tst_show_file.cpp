// SPDX-License-Identifier: GPL-3.0-or-later
// The show file: what is read, what is written back, and every problem a
// file can have, each named by its JSON path.
#include "error_of.h"
#include "show_reader.h"
#include "show_writer.h"

#include <QDir>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QtTest>

using namespace rivelta;

namespace {

// The example of the show guide: every key there is.
const QByteArray kFullShow = R"({
  "format": "rivelta-show", "version": 1,
  "site": { "latitude": 52.37, "longitude": 4.90 },
  "rig": "house.rvrig",
  "playlists": [
    { "name": "Evening",
      "leadIn":  [ { "pattern": "intro.LTP", "repeat": 1 } ],
      "items":   [ { "pattern": "chase.LTP", "audio": "song.ogg", "repeat": 2 },
                   { "pattern": "twinkle.LTP", "duration": "3m", "interval": 120, "start": 2, "stop": 9 } ],
      "leadOut": [ { "pattern": "fade.LTP", "repeat": 1 } ],
      "loop": true, "shuffle": false } ],
  "schedule": [
    { "playlist": "Evening", "days": ["mon","tue","wed","thu","fri","sat","sun"],
      "from": "2026-12-01", "until": "2027-01-06",
      "start": "sunset+15m", "end": "22:00", "stop": "graceful",
      "priority": 1, "enabled": true },
    { "playlist": "Evening", "days": ["sat"], "start": "23:30:15", "end": "sunrise-1h30m",
      "stop": "finish-loop", "priority": -2, "enabled": false } ]
})";

// Each call parses the text again, so a test can change its object without touching the next one.
QJsonObject fullShowObject()
{
    return QJsonDocument::fromJson(kFullShow).object();
}

// The full show with one value set (or removed, for an undefined value) at a
// path such as "playlists/0/items/1/duration".
QByteArray showWith(const QString &path, const QJsonValue &value)
{
    // Each call takes one key off the path and returns a changed copy of the value it was given.
    // Qt's toArray() and toObject() return copies, so each level has to store the changed child
    // again, or the change would be lost. For "playlists/0/items/1/duration" the calls pass
    // through object, list, object, list, object. It is a std::function because the lambda calls
    // itself by name.
    std::function<QJsonValue(QJsonValue, QStringList)> set = [&](QJsonValue at, QStringList keys) -> QJsonValue {
        const QString key = keys.takeFirst();
        // The value reached decides how the key is read: "0" is an index in a list but would be a
        // name in an object. An index has to exist in the list already.
        if (at.isArray()) {
            QJsonArray a = at.toArray();
            const int i = key.toInt();
            if (keys.isEmpty())
                a[i] = value;
            else
                a[i] = set(a[i], keys);
            return a;
        }
        QJsonObject o = at.toObject();
        if (keys.isEmpty()) {
            // Removing the key gives the "missing" cases. A JSON null is different: it stays in
            // the file as a value.
            if (value.isUndefined())
                o.remove(key);
            else
                o[key] = value;
        } else {
            o[key] = set(o[key], keys);
        }
        return o;
    };
    return QJsonDocument(set(fullShowObject(), path.split(u'/')).toObject()).toJson();
}

// One line for each problem, in the order found, so a comparison covers path, wording and order
// together. The notes of a reading go through here too.
QStringList texts(const ShowProblems &problems)
{
    QStringList out;
    for (const ShowProblem &p : problems)
        out << p.text();
    return out;
}

} // namespace

// Most tests start from kFullShow or a changed copy of it, pass it through readShow, and compare
// either the Show or the list of problems. The writing tests send that Show through showJson or
// saveShowFile and read it again, so reader and writer are checked against each other. Tests that
// touch the disk work in a temporary folder of their own.
class TestShowFile : public QObject
{
    Q_OBJECT
private slots:
    void readsEveryKey();
    void roundTrip();
    void unknownKeysAreKeptAtEveryLevel();
    void problems_data();
    void problems();
    void problemsOfTheWholeFile_data();
    void problemsOfTheWholeFile();
    void manyProblemsAtOnce();
    void pathsAreRelativeToTheShowFile();
    void savingElsewhereKeepsWhatThePathsName();
    void saveFailureSaysWhy();
    void unreadableFile();
};

void TestShowFile::readsEveryKey()
{
    const ShowReading r = readShow(kFullShow);
    // The problems are joined into the failure message, so a failing run says what the reader
    // objected to.
    QVERIFY2(r.ok(), qPrintable(texts(r.problems).join('\n')));
    QVERIFY(r.notes.isEmpty());
    const Show &s = r.show;
    QVERIFY(s.site);
    QCOMPARE(s.site->latitude, 52.37);
    QCOMPARE(s.site->longitude, 4.90);
    QCOMPARE(s.playlists.size(), 1);
    const Playlist &p = s.playlists[0];
    QCOMPARE(p.name, "Evening");
    QVERIFY(p.loop);
    QVERIFY(!p.shuffle);
    QCOMPARE(p.leadIn.size(), 1);
    QCOMPARE(p.leadOut[0].pattern, "fade.LTP");
    QCOMPARE(p.items[0].audio, "song.ogg");
    // The count is optional, so an absent repeat can be told from a repeat of 1. The comparison
    // therefore needs an optional on both sides.
    QCOMPARE(p.items[0].repeat, std::optional<int>(2));
    QVERIFY(!p.items[0].duration);
    QCOMPARE(p.items[1].duration, std::chrono::minutes(3));
    QCOMPARE(p.items[1].intervalMs, 120);
    // Rows keep the numbers written in the file: 2 stays 2 and is not turned into an index from
    // zero.
    QCOMPARE(p.items[1].startRow, 2);
    QCOMPARE(p.items[1].stopRow, 9);
    QVERIFY(!p.items[0].intervalMs);

    QCOMPARE(s.schedule.size(), 2);
    const ScheduleEntry &e = s.schedule[0];
    QCOMPARE(e.playlist, "Evening");
    QCOMPARE(e.days, kEveryDay);
    QCOMPARE(e.from, QDate(2026, 12, 1));
    QCOMPARE(e.until, QDate(2027, 1, 6));
    // A SlotTime holds a kind and a number of seconds. For sunset the number is the offset, here
    // 15 * 60 = 900; for a clock time it counts from midnight, so 22:00 is 79200.
    QCOMPARE(e.start, (SlotTime{SlotTime::Kind::Sunset, 15 * 60}));
    QCOMPARE(e.end, (SlotTime{SlotTime::Kind::Clock, 22 * 3600}));
    QCOMPARE(e.stop, StopMode::Graceful);
    QCOMPARE(e.priority, 1);
    QVERIFY(e.enabled);
    const ScheduleEntry &f = s.schedule[1];
    // Days are bits of a mask, and Saturday alone is bit 5, the value 32.
    QCOMPARE(f.days, Weekdays(1u << 5));
    // The second entry gives no dates, and an absent date is an invalid QDate.
    QVERIFY(!f.from.isValid());
    QCOMPARE(f.start, (SlotTime{SlotTime::Kind::Clock, 23 * 3600 + 30 * 60 + 15}));
    // The sign belongs to the whole offset: 1h30m before sunrise is -5400 seconds, not minus one
    // hour plus thirty minutes.
    QCOMPARE(f.end, (SlotTime{SlotTime::Kind::Sunrise, -90 * 60}));
    QCOMPARE(f.stop, StopMode::FinishLoop);
    QCOMPARE(f.priority, -2);
    QVERIFY(!f.enabled);
}

void TestShowFile::roundTrip()
{
    // The show is read, written and read again. Equal shows prove that nothing the Show holds is
    // lost on the way; the byte comparison further down also fixes the layout of the text.
    const ShowReading first = readShow(kFullShow);
    QVERIFY(first.ok());
    QCOMPARE(first.show.rig, QStringLiteral("house.rvrig"));
    const QByteArray written = showJson(first.show);
    const ShowReading again = readShow(written);
    QVERIFY2(again.ok(), qPrintable(texts(again.problems).join('\n')));
    QCOMPARE(again.show, first.show);
    // Written once more, byte for byte the same: saving is stable.
    QCOMPARE(showJson(again.show), written);
    // What defaults to a value is read the same way when it is absent.
    const ShowReading minimal = readShow(R"({"format":"rivelta-show","version":1,
        "playlists":[{"name":"A","items":[{"pattern":"a.LTP"}]}],
        "schedule":[{"playlist":"A","start":"18:00","end":"19:00"}]})");
    QVERIFY(minimal.ok());
    // The minimal show leaves out most keys, so this also covers the defaults going through the
    // writer and coming back unchanged.
    QCOMPARE(readShow(showJson(minimal.show)).show, minimal.show);
    QCOMPARE(minimal.show.schedule[0].stop, StopMode::Graceful);
    QCOMPARE(minimal.show.schedule[0].days, kEveryDay);
    // An item without a repeat count stays without one: with a song, that
    // means the song's length, not one pass.
    QVERIFY(!minimal.show.playlists[0].items[0].repeat);
    // This searches the whole text for the bytes, so the names used in the minimal show must not
    // contain "repeat", nor "rig" for the check below.
    QVERIFY(!showJson(minimal.show).contains("repeat"));
    QVERIFY(minimal.show.rig.isEmpty());
    QVERIFY(!showJson(minimal.show).contains("rig"));
}

void TestShowFile::unknownKeysAreKeptAtEveryLevel()
{
    // Qt hands out nested JSON values as copies. Each changed object is therefore put back into
    // its parent, from the innermost outwards, or the added key would not reach the file.
    QJsonObject o = fullShowObject();
    o["comment"] = "made by hand";
    QJsonObject site = o["site"].toObject();
    site["elevation"] = 12;
    o["site"] = site;
    QJsonArray playlists = o["playlists"].toArray();
    QJsonObject playlist = playlists[0].toObject();
    playlist["colour"] = "red";
    QJsonArray items = playlist["items"].toArray();
    QJsonObject item = items[1].toObject();
    // An object as the value shows that an unknown key is kept with its whole content, not just
    // when it holds plain text or a number.
    item["fade"] = QJsonObject{{"in", 2}, {"out", 3}};
    items[1] = item;
    playlist["items"] = items;
    playlists[0] = playlist;
    o["playlists"] = playlists;
    QJsonArray schedule = o["schedule"].toArray();
    QJsonObject entry = schedule[0].toObject();
    entry["note"] = QJsonArray{1, 2};
    schedule[0] = entry;
    o["schedule"] = schedule;

    const ShowReading r = readShow(QJsonDocument(o).toJson());
    QVERIFY(r.ok());
    // The notes of nested objects come before those of the object around them: the item's "fade"
    // precedes the playlist's "colour", and the top-level "comment" is last. A change in the order
    // of reading shows up here.
    QCOMPARE(texts(r.notes),
             (QStringList{"site.elevation: unknown key, kept as it is",
                          "playlists[0].items[1].fade: unknown key, kept as it is",
                          "playlists[0].colour: unknown key, kept as it is",
                          "schedule[0].note: unknown key, kept as it is", "comment: unknown key, kept as it is"}));
    // The saved text is parsed as plain JSON, not with readShow, so the checks see what was
    // written and do not depend on how the reader treats unknown keys.
    const QJsonObject saved = QJsonDocument::fromJson(showJson(r.show)).object();
    QCOMPARE(saved["comment"].toString(), "made by hand");
    QCOMPARE(saved["site"]["elevation"].toInt(), 12);
    QCOMPARE(saved["playlists"][0]["colour"].toString(), "red");
    QCOMPARE(saved["playlists"][0]["items"][1]["fade"]["out"].toInt(), 3);
    QCOMPARE(saved["schedule"][0]["note"].toArray(), (QJsonArray{1, 2}));
    // An unknown key stays with the entry it came from and does not spread to its neighbour.
    QCOMPARE(saved["schedule"][1].toObject().contains("note"), false);
}

// Each row changes one value of the full show and gives the complete text expected. A row thus
// also proves that one mistake brings no further problems along, unless its text has more than one
// line.
void TestShowFile::problems_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<QString>("problem");
    // An undefined value tells showWith to remove the key.
    const QJsonValue gone(QJsonValue::Undefined);
    QTest::newRow("format other") << "format" << QJsonValue("rivelta-rig")
                                  << R"(format: "rivelta-rig" is not "rivelta-show")";
    QTest::newRow("format missing") << "format" << gone << "format: missing";
    QTest::newRow("format number") << "format" << QJsonValue(1) << "format: wants text, not 1";
    QTest::newRow("version missing") << "version" << gone << "version: missing";
    QTest::newRow("version newer") << "version" << QJsonValue(2) << "version: 2 is newer than this program reads (1)";
    QTest::newRow("version text") << "version" << QJsonValue("1") << R"(version: wants a whole number, not "1")";
    // The upper bound in the message is the largest signed 32-bit number.
    QTest::newRow("version 0") << "version" << QJsonValue(0) << "version: 0 is not a version (1 to 2147483647)";
    // Both schedule entries use the sun, yet a damaged site is reported once and they do not
    // complain as well. Only a site that is absent makes them do so, as in the row "sun without
    // site".
    QTest::newRow("site list") << "site" << QJsonValue(QJsonArray{1, 2}) << "site: wants an object, not a list";
    QTest::newRow("latitude") << "site/latitude" << QJsonValue(95) << "site.latitude: 95 is not a latitude (-90 to 90)";
    QTest::newRow("longitude") << "site/longitude" << QJsonValue(-180.5)
                               << "site.longitude: -180.5 is not a longitude (-180 to 180)";
    QTest::newRow("latitude text") << "site/latitude" << QJsonValue("52N")
                                   << R"(site.latitude: wants a number, not "52N")";
    QTest::newRow("longitude missing") << "site/longitude" << gone << "site.longitude: missing";
    // The schedule still names "Evening" here, but a playlist list that could not be read must not
    // lead to "names no playlist" for each entry. The rows for a damaged playlist and a missing
    // name rely on the same rule.
    QTest::newRow("playlists object") << "playlists" << QJsonValue(QJsonObject{})
                                      << "playlists: wants a list, not an object";
    QTest::newRow("playlist text") << "playlists/0" << QJsonValue("Evening")
                                   << R"(playlists[0]: wants an object, not "Evening")";
    QTest::newRow("name missing") << "playlists/0/name" << gone << "playlists[0].name: missing";
    // A single blank does not count as a name.
    QTest::newRow("name empty") << "playlists/0/name" << QJsonValue(" ")
                                << "playlists[0].name: a playlist needs a name";
    QTest::newRow("items missing") << "playlists/0/items" << gone << "playlists[0].items: missing";
    QTest::newRow("items empty") << "playlists/0/items" << QJsonValue(QJsonArray{})
                                 << "playlists[0].items: a playlist needs at least one item";
    QTest::newRow("leadIn text") << "playlists/0/leadIn" << QJsonValue("intro.LTP")
                                 << R"(playlists[0].leadIn: wants a list, not "intro.LTP")";
    // Null is a value of the wrong kind and not a missing one, so the message asks for an object.
    QTest::newRow("item null") << "playlists/0/leadOut/0" << QJsonValue(QJsonValue::Null)
                               << "playlists[0].leadOut[0]: wants an object, not null";
    QTest::newRow("loop text") << "playlists/0/loop" << QJsonValue("yes")
                               << R"(playlists[0].loop: wants true or false, not "yes")";
    QTest::newRow("shuffle number") << "playlists/0/shuffle" << QJsonValue(1)
                                    << "playlists[0].shuffle: wants true or false, not 1";
    QTest::newRow("pattern missing") << "playlists/0/items/0/pattern" << gone
                                     << "playlists[0].items[0].pattern: missing";
    QTest::newRow("pattern empty") << "playlists/0/items/0/pattern" << QJsonValue("")
                                   << "playlists[0].items[0].pattern: names no file";
    QTest::newRow("audio number") << "playlists/0/items/0/audio" << QJsonValue(3)
                                  << "playlists[0].items[0].audio: wants text, not 3";
    QTest::newRow("audio empty") << "playlists/0/items/0/audio" << QJsonValue("")
                                 << "playlists[0].items[0].audio: names no file";
    QTest::newRow("repeat 0") << "playlists/0/items/0/repeat" << QJsonValue(0)
                              << "playlists[0].items[0].repeat: 0 is not a repeat count (1 to 1000000)";
    // 1.5 lies between 1 and 1000000, so it can be refused only for not being whole.
    QTest::newRow("repeat half") << "playlists/0/items/0/repeat" << QJsonValue(1.5)
                                 << "playlists[0].items[0].repeat: wants a whole number, not 1.5";
    // Item 0 already has repeat 2, so adding a duration makes the forbidden pair. The path stops
    // at the item because neither key is wrong by itself.
    QTest::newRow("repeat and duration") << "playlists/0/items/0/duration" << QJsonValue("1m")
                                         << "playlists[0].items[0]: repeat and duration cannot be used together";
    QTest::newRow("duration bad")
        << "playlists/0/items/1/duration" << QJsonValue("3x")
        << R"(playlists[0].items[1].duration: "3x" is not a duration (such as 90s, 15m or 1h30m, at most 24h))";
    // 25h is well formed but longer than the limit of 24h. It gets the same message as text that
    // cannot be read, which is why the message states the limit.
    QTest::newRow("duration past a day")
        << "playlists/0/items/1/duration" << QJsonValue("25h")
        << R"(playlists[0].items[1].duration: "25h" is not a duration (such as 90s, 15m or 1h30m, at most 24h))";
    QTest::newRow("duration number") << "playlists/0/items/1/duration" << QJsonValue(180)
                                     << "playlists[0].items[1].duration: wants text, not 180";
    // The upper bound is one day: 24 * 3600 * 1000 = 86400000 milliseconds.
    QTest::newRow("interval 0")
        << "playlists/0/items/1/interval" << QJsonValue(0)
        << "playlists[0].items[1].interval: 0 is not an interval in milliseconds (1 to 86400000)";
    QTest::newRow("start row 0") << "playlists/0/items/1/start" << QJsonValue(0)
                                 << "playlists[0].items[1].start: 0 is not a row (1 to 9999999)";
    // The value is one above the last row allowed, and it has to appear in digits, not as 1e+07.
    QTest::newRow("stop row big") << "playlists/0/items/1/stop" << QJsonValue(1e7)
                                  << "playlists[0].items[1].stop: 10000000 is not a row (1 to 9999999)";
    QTest::newRow("schedule text") << "schedule" << QJsonValue("daily") << R"(schedule: wants a list, not "daily")";
    QTest::newRow("entry list") << "schedule/1" << QJsonValue(QJsonArray{})
                                << "schedule[1]: wants an object, not a list";
    QTest::newRow("playlist missing") << "schedule/0/playlist" << gone << "schedule[0].playlist: missing";
    QTest::newRow("playlist unknown") << "schedule/0/playlist" << QJsonValue("Evnng")
                                      << R"(schedule[0].playlist: "Evnng" names no playlist)";
    QTest::newRow("days text") << "schedule/0/days" << QJsonValue("mon")
                               << R"(schedule[0].days: wants a list, not "mon")";
    // The path goes down to the list index: "mon" at 0 is accepted and "mo" at 1 is named.
    QTest::newRow("day bad") << "schedule/0/days" << QJsonValue(QJsonArray{"mon", "mo"})
                             << R"(schedule[0].days[1]: "mo" is not a day (mon, tue, wed, thu, fri, sat, sun))";
    // A day of the wrong kind gets the same message as an unknown day, with the number shown
    // without quotes.
    QTest::newRow("day number") << "schedule/0/days" << QJsonValue(QJsonArray{1})
                                << "schedule[0].days[0]: 1 is not a day (mon, tue, wed, thu, fri, sat, sun)";
    QTest::newRow("days empty") << "schedule/0/days" << QJsonValue(QJsonArray{})
                                << "schedule[0].days: lists no day, so the entry never plays";
    QTest::newRow("from bad") << "schedule/0/from" << QJsonValue("2026-13-01")
                              << R"(schedule[0].from: "2026-13-01" is not a date (YYYY-MM-DD))";
    QTest::newRow("until with time") << "schedule/0/until" << QJsonValue("2027-01-06T10:00")
                                     << R"(schedule[0].until: "2027-01-06T10:00" is not a date (YYYY-MM-DD))";
    // The full show has from 2026-12-01, so this date is one day too early. The date itself is
    // valid; only the comparison of the two can refuse it.
    QTest::newRow("until before from") << "schedule/0/until" << QJsonValue("2026-11-30")
                                       << "schedule[0].until: 2026-11-30 is before from (2026-12-01)";
    QTest::newRow("start bad")
        << "schedule/0/start" << QJsonValue("sunset+15x")
        << R"(schedule[0].start: "sunset+15x" is not a time (HH:MM, HH:MM:SS, or sunrise or sunset with an offset such as sunset+15m))";
    QTest::newRow("start 24:00")
        << "schedule/0/start" << QJsonValue("24:00")
        << R"(schedule[0].start: "24:00" is not a time (HH:MM, HH:MM:SS, or sunrise or sunset with an offset such as sunset+15m))";
    // An offset may be at most twelve hours, so 13h is refused although its form is right.
    QTest::newRow("start offset too far")
        << "schedule/0/start" << QJsonValue("sunset+13h")
        << R"(schedule[0].start: "sunset+13h" is not a time (HH:MM, HH:MM:SS, or sunrise or sunset with an offset such as sunset+15m))";
    QTest::newRow("end missing") << "schedule/0/end" << gone << "schedule[0].end: missing";
    // Entry 0 starts at sunset+15m, so the same text as its end leaves no time between. The
    // problem belongs to the entry, not to one of the two keys.
    QTest::newRow("end as start") << "schedule/0/end" << QJsonValue("sunset+15m")
                                  << "schedule[0]: start and end are the same time";
    // The one row with two problems, parted by a line break. The first entry needs the site for
    // its start, the second for its end. The second is disabled, so a disabled entry is checked as
    // well.
    QTest::newRow("sun without site")
        << "site" << gone
        << "schedule[0].start: sunset needs the site: add \"site\" with its latitude and longitude\n"
           "schedule[1].end: sunrise needs the site: add \"site\" with its latitude and longitude";
    QTest::newRow("stop bad") << "schedule/0/stop" << QJsonValue("soft")
                              << R"(schedule[0].stop: "soft" is not a stop mode (graceful, finish-loop, hard))";
    QTest::newRow("priority half") << "schedule/0/priority" << QJsonValue(0.5)
                                   << "schedule[0].priority: wants a whole number, not 0.5";
    QTest::newRow("priority huge") << "schedule/0/priority" << QJsonValue(1e9)
                                   << "schedule[0].priority: 1000000000 is not a priority (-1000000 to 1000000)";
    QTest::newRow("enabled text") << "schedule/0/enabled" << QJsonValue("no")
                                  << R"(schedule[0].enabled: wants true or false, not "no")";
}

// The problems are joined with line breaks before comparing, so one text column serves rows with
// one problem and rows with several.
void TestShowFile::problems()
{
    QFETCH(QString, path);
    QFETCH(QJsonValue, value);
    QFETCH(QString, problem);
    const ShowReading r = readShow(showWith(path, value));
    QCOMPARE(texts(r.problems).join('\n'), problem);
}

// These cases cannot be made by changing one value of the full show, so each row brings its whole
// file.
void TestShowFile::problemsOfTheWholeFile_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("problem");
    // The key version has no quotes, which JSON does not allow. The message gives line and column,
    // so a person editing by hand can find the place.
    QTest::newRow("not JSON") << QByteArray("{\n  \"format\": \"rivelta-show\",\n  version: 1\n}")
                              << "the file is not JSON: unterminated object at line 3, column 4";
    QTest::newRow("empty") << QByteArray() << "the file is not JSON: illegal value at line 1, column 1";
    QTest::newRow("a list") << QByteArray("[1]") << "a show file holds one JSON object, not a list";
    // Long values are cut in messages: the opening quote, 56 letters and three dots make 60
    // characters, and the closing quote is dropped. The file has no version either, yet only the
    // format is reported, so a wrong format stands alone.
    QTest::newRow("long text shortened") << QByteArray(R"({"format":")" + QByteArray(200, 'x') + R"("})")
                                         << R"(format: ")" + QString(56, 'x') + R"(... is not "rivelta-show")";
    // The schedule refers to playlists by name, so a name can be used only once. The later
    // playlist gets the problem, and the text points to the earlier one.
    QTest::newRow("duplicate name") << QByteArray(R"({"format":"rivelta-show","version":1,"playlists":[
            {"name":"A","items":[{"pattern":"a.LTP"}]},{"name":"A","items":[{"pattern":"b.LTP"}]}]})")
                                    << R"(playlists[1].name: "A" is the name of playlists[0] already)";
}

void TestShowFile::problemsOfTheWholeFile()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, problem);
    // A list of exactly one entry is expected, so a second problem fails the row.
    QCOMPARE(texts(readShow(json).problems), QStringList{problem});
}

// Reading goes on after a problem, so a person can mend everything in one go. The three mistakes
// sit in different places to show that neither the site nor the first bad key of an entry ends the
// work.
void TestShowFile::manyProblemsAtOnce()
{
    QJsonObject o = fullShowObject();
    QJsonArray schedule = o["schedule"].toArray();
    QJsonObject entry = schedule[0].toObject();
    entry["start"] = "dusk";
    entry["stop"] = "now";
    schedule[0] = entry;
    o["schedule"] = schedule;
    o["site"] = QJsonObject{{"latitude", 100}, {"longitude", 4.9}};
    const ShowReading r = readShow(QJsonDocument(o).toJson());
    // The count comes first because a failed QCOMPARE returns, which keeps the index accesses
    // below within the list.
    QCOMPARE(r.problems.size(), 3);
    QCOMPARE(r.problems[0].path, "site.latitude");
    QCOMPARE(r.problems[1].path, "schedule[0].start");
    QCOMPARE(r.problems[2].path, "schedule[0].stop");
}

void TestShowFile::pathsAreRelativeToTheShowFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The folder has to exist before saving; saveFailureSaysWhy shows that saveShowFile does not
    // make it.
    QDir(dir.path()).mkdir("shows");
    const QString file = dir.filePath("shows/evening.rvshow");
    saveShowFile(file, readShow(kFullShow).show);
    const ShowReading r = readShowFile(file);
    QVERIFY(r.ok());
    // readShowFile takes the folder from the file's own path, and resolvedPath builds on it. The
    // names in the playlists stay as written.
    QCOMPARE(r.show.folder, QDir(dir.path()).absoluteFilePath("shows"));
    QCOMPARE(r.show.playlists[0].items[0].pattern, "chase.LTP");
    QCOMPARE(r.show.resolvedPath("chase.LTP"), QDir(dir.path()).absoluteFilePath("shows/chase.LTP"));
    // The step up is worked out, not just appended: shows/../songs/a.ogg becomes songs/a.ogg.
    QCOMPARE(r.show.resolvedPath("../songs/a.ogg"), QDir(dir.path()).absoluteFilePath("songs/a.ogg"));
    // An absolute path does not depend on the show's folder and comes back unchanged.
    QCOMPARE(r.show.resolvedPath("/srv/a.LTP"), "/srv/a.LTP");
}

void TestShowFile::savingElsewhereKeepsWhatThePathsName()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QDir(dir.path()).mkpath("a/b");
    QDir(dir.path()).mkpath("c");
    Show show = readShow(kFullShow).show;
    // One absolute path among the relative ones shows that moving the show leaves it alone.
    show.playlists[0].items[1].pattern = "/srv/twinkle.LTP";
    saveShowFile(dir.filePath("a/b/show.rvshow"), show);
    // Reading the file back gives the show its folder, a/b. The next save needs it to know what
    // the relative names refer to.
    const Show first = readShowFile(dir.filePath("a/b/show.rvshow")).show;
    saveShowFile(dir.filePath("c/show.rvshow"), first);
    const Show moved = readShowFile(dir.filePath("c/show.rvshow")).show;
    // Seen from c, the way to the old folder is one step up and then down into a/b, so chase.LTP
    // becomes ../a/b/chase.LTP. Songs and lead-out patterns are rewritten in the same way.
    QCOMPARE(moved.playlists[0].items[0].pattern, "../a/b/chase.LTP");
    QCOMPARE(moved.playlists[0].items[0].audio, "../a/b/song.ogg");
    QCOMPARE(moved.playlists[0].leadOut[0].pattern, "../a/b/fade.LTP");
    QCOMPARE(moved.playlists[0].items[1].pattern, "/srv/twinkle.LTP");
    // The text of the path has changed, but it still leads to the same file as before the move.
    QCOMPARE(moved.resolvedPath(moved.playlists[0].items[0].pattern), first.resolvedPath("chase.LTP"));
}

void TestShowFile::saveFailureSaysWhy()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The folder in this path is not created, so opening the file for writing has to fail.
    const QString file = dir.filePath("missing-folder/show.rvshow");
    QCOMPARE(errorOf([&] { saveShowFile(file, readShow(kFullShow).show); }), "Cannot create file " + file);
}

void TestShowFile::unreadableFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString missing = dir.filePath("none.rvshow");
    // A file that cannot be opened is reported as a problem of the reading, in the same list as
    // mistakes in the JSON. A folder given in place of a file gets the same text.
    QCOMPARE(texts(readShowFile(missing).problems), QStringList{"cannot open the show file " + missing});
    QCOMPARE(texts(readShowFile(dir.path()).problems), QStringList{"cannot open the show file " + dir.path()});
    const QString big = dir.filePath("big.rvshow");
    QFile f(big);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // Resizing gives a file one byte over the limit without writing its content. That content is
    // no JSON, so the message about the size also shows that the size is checked before parsing.
    QVERIFY(f.resize(kMaxShowFileBytes + 1));
    f.close();
    QCOMPARE(texts(readShowFile(big).problems), QStringList{"the show file " + big + " is larger than 16 MiB"});
}

QTEST_GUILESS_MAIN(TestShowFile)
#include "tst_show_file.moc"
