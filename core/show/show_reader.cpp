// SPDX-License-Identifier: GPL-3.0-or-later
#include "show_reader.h"

#include "duration_text.h"
#include "json_fields.h"
#include "regular_file.h"
#include "slot_time.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonParseError>

#include <climits>

namespace rivelta {

namespace {

using std::chrono::hours;

// Turns the JSON text of a show into a Show, with lists of problems and notes beside it.
// readShowFile guards the file's kind and size and hands the bytes to readShow, which runs a new
// ShowReader over them. The reader goes from the header to the site, the playlists and then the
// schedule, and the schedule relies on what the earlier steps left in the shared state. A part
// that lacks something it cannot do without is dropped after its other keys have been checked, so
// a Show with problems may be incomplete.
const QStringList kDayNames{QStringLiteral("mon"), QStringLiteral("tue"), QStringLiteral("wed"), QStringLiteral("thu"),
                            QStringLiteral("fri"), QStringLiteral("sat"), QStringLiteral("sun")};
// A name's position here is cast to StopMode in readEntry, so the order must match the enum's
// values and the list in the writer.
const QStringList kStopNames{QStringLiteral("finish-loop"), QStringLiteral("graceful"), QStringLiteral("hard")};

class ShowReader
{
public:
    ShowReading read(const QByteArray &json);

private:
    bool readHeader(const JsonFields &top);
    void readSite(const JsonFields &top);
    void readPlaylists(const JsonFields &top);
    std::optional<Playlist> readPlaylist(const QJsonValue &value, const QString &path);
    QList<PlaylistItem> readItems(const JsonFields &fields, const QString &key, bool required);
    std::optional<PlaylistItem> readItem(const QJsonValue &value, const QString &path);
    void readSchedule(const JsonFields &top);
    std::optional<ScheduleEntry> readEntry(const QJsonValue &value, const QString &path);
    std::optional<Weekdays> readDays(const JsonFields &fields);
    std::optional<QDate> readDate(const JsonFields &fields, const QString &key);
    std::optional<SlotTime> readTime(const JsonFields &fields, const QString &key);
    std::optional<QString> readPath(const JsonFields &fields, const QString &key, bool required);
    std::optional<QJsonObject> objectAt(const QJsonValue &value, const QString &path);

    ShowReading m_reading;
    // Set by readSite and used by readTime, so the site has to be read before the schedule.
    bool m_siteGiven = false;
    // False once a playlist's name could not be read: an entry's playlist
    // is then not looked for, so one slip does not show up as many.
    bool m_allNamesKnown = true;
    // Refers into m_reading, so whatever a JsonFields reports lands in the result directly. A
    // copied reader would still write to the first one's list.
    ShowProblems &m_problems = m_reading.problems;
};

// JSON's own error, with the line and column where the reader stopped.
QString parseFailure(const QByteArray &json, const QJsonParseError &error)
{
    // The text up to the error, with the offset held within the data so that the slice cannot run
    // past its end.
    const QByteArrayView before = QByteArrayView(json).first(qBound(0, error.offset, json.size()));
    const qsizetype line = before.count('\n') + 1;
    // With no newline before the error lastIndexOf gives -1, so the line starts at 0. For "{", a
    // newline and two spaces, the size is 4 and the newline is at 1: 4 - 2 + 1 is column 3. Bytes
    // are counted, so a letter of several bytes moves the column by more than one.
    const qsizetype column = before.size() - (before.lastIndexOf('\n') + 1) + 1;
    return QStringLiteral("the file is not JSON: %1 at line %2, column %3")
        .arg(error.errorString())
        .arg(line)
        .arg(column);
}

// Meant for one call per reader, as the members are not reset. JSON that does not parse, a top
// level that is no object or a wrong header ends the reading here; past that point problems only
// add up.
ShowReading ShowReader::read(const QByteArray &json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError) {
        m_problems.append({QString(), parseFailure(json, error)});
        return m_reading;
    }
    if (!document.isObject()) {
        m_problems.append({QString(), QStringLiteral("a show file holds one JSON object, not a list")});
        return m_reading;
    }
    const JsonFields top(document.object(), QString(), m_problems);
    // A file of another kind or of a newer version would only yield
    // misleading problems further on.
    if (!readHeader(top))
        return m_reading;
    readSite(top);
    if (const auto rig = top.text(QStringLiteral("rig"), false))
        m_reading.show.rig = *rig;
    readPlaylists(top);
    readSchedule(top);
    // The names listed must cover the keys read above. What is left over is kept in unknown, from
    // which the writer starts its object, so those keys survive a save.
    m_reading.show.unknown =
        top.unknownFields({QStringLiteral("format"), QStringLiteral("version"), QStringLiteral("site"),
                           QStringLiteral("rig"), QStringLiteral("playlists"), QStringLiteral("schedule")},
                          m_reading.notes);
    return m_reading;
}

// False means that nothing after the header is worth reading; the problem behind it has been noted
// by then.
bool ShowReader::readHeader(const JsonFields &top)
{
    const auto format = top.text(QStringLiteral("format"), true);
    if (!format)
        return false;
    if (*format != QLatin1String(kShowFormatName)) {
        top.problem(QStringLiteral("format"),
                    QStringLiteral("%1 is not \"%2\"").arg(shownJsonValue(*format), QLatin1String(kShowFormatName)));
        return false;
    }
    // The range goes up to INT_MAX and not to kShowFormatVersion, so a newer version gets the
    // clearer message below instead of a range error.
    const auto version = top.whole(QStringLiteral("version"), 1, INT_MAX, QStringLiteral("a version"), true);
    if (!version)
        return false;
    if (*version > kShowFormatVersion) {
        top.problem(QStringLiteral("version"),
                    QStringLiteral("%1 is newer than this program reads (%2)").arg(*version).arg(kShowFormatVersion));
        return false;
    }
    return true;
}

void ShowReader::readSite(const JsonFields &top)
{
    // True as soon as the key is there, even if its value turns out bad, so sun times in the
    // schedule do not add a problem each for the same slip.
    m_siteGiven = top.has(QStringLiteral("site"));
    const auto object = top.object(QStringLiteral("site"), false);
    if (!object)
        return;
    const JsonFields fields(*object, top.pathOf(QStringLiteral("site")), m_problems);
    const auto latitude = fields.number(QStringLiteral("latitude"), -90, 90, QStringLiteral("a latitude"), true);
    const auto longitude = fields.number(QStringLiteral("longitude"), -180, 180, QStringLiteral("a longitude"), true);
    Site site;
    site.unknown = fields.unknownFields({QStringLiteral("latitude"), QStringLiteral("longitude")}, m_reading.notes);
    // A site needs both coordinates. With one missing or out of range the show keeps no site at
    // all, not one with a made-up zero.
    if (!latitude || !longitude)
        return;
    site.latitude = *latitude;
    site.longitude = *longitude;
    m_reading.show.site = site;
}

// For values out of a list, which have no key of their own: the caller passes the full path, and
// the problem is added here without a JsonFields.
std::optional<QJsonObject> ShowReader::objectAt(const QJsonValue &value, const QString &path)
{
    if (value.isObject())
        return value.toObject();
    m_problems.append({path, QStringLiteral("wants an object, not %1").arg(shownJsonValue(value))});
    return std::nullopt;
}

void ShowReader::readPlaylists(const JsonFields &top)
{
    const auto list = top.list(QStringLiteral("playlists"), false);
    // Without the key there are simply no playlists, and an entry that names one is reported. With
    // the key present but no list, the names are unknown and that check is left off.
    m_allNamesKnown = list || !top.has(QStringLiteral("playlists"));
    if (!list)
        return;
    const QString path = top.pathOf(QStringLiteral("playlists"));
    QStringList names;
    for (qsizetype i = 0; i < list->size(); ++i) {
        const QString at = jsonPathOf(path, i);
        auto playlist = readPlaylist(list->at(i), at);
        if (!playlist)
            continue;
        const qsizetype earlier = names.indexOf(playlist->name);
        if (earlier >= 0)
            m_problems.append({jsonPathOf(at, QStringLiteral("name")),
                               QStringLiteral("%1 is the name of %2 already")
                                   .arg(shownJsonValue(playlist->name), jsonPathOf(path, earlier))});
        // A playlist with a repeated name is kept beside its problem, so its contents have been
        // checked and entries that use the name still find one.
        names.append(playlist->name);
        m_reading.show.playlists.append(*playlist);
    }
}

// The name is read first but judged last: its items and flags are checked even when the playlist
// is going to be dropped.
std::optional<Playlist> ShowReader::readPlaylist(const QJsonValue &value, const QString &path)
{
    const auto object = objectAt(value, path);
    if (!object) {
        m_allNamesKnown = false;
        return std::nullopt;
    }
    const JsonFields fields(*object, path, m_problems);
    Playlist playlist;
    const auto name = fields.text(QStringLiteral("name"), true);
    if (name && name->trimmed().isEmpty())
        fields.problem(QStringLiteral("name"), QStringLiteral("a playlist needs a name"));
    // Missing, of the wrong type or blank: in each case an entry may mean this playlist, so
    // readEntry can no longer tell that a name is wrong.
    if (!name || name->trimmed().isEmpty())
        m_allNamesKnown = false;
    playlist.leadIn = readItems(fields, QStringLiteral("leadIn"), false);
    playlist.items = readItems(fields, QStringLiteral("items"), true);
    playlist.leadOut = readItems(fields, QStringLiteral("leadOut"), false);
    playlist.loop = fields.flag(QStringLiteral("loop")).value_or(false);
    playlist.shuffle = fields.flag(QStringLiteral("shuffle")).value_or(false);
    playlist.unknown =
        fields.unknownFields({QStringLiteral("name"), QStringLiteral("leadIn"), QStringLiteral("items"),
                              QStringLiteral("leadOut"), QStringLiteral("loop"), QStringLiteral("shuffle")},
                             m_reading.notes);
    // A blank name does not end up here. That playlist is returned with its name as written, and
    // the problem noted above keeps ok() false.
    if (!name)
        return std::nullopt;
    playlist.name = *name;
    return playlist;
}

// Items that cannot be read are left out, so the result may be shorter than the list in the file,
// or empty.
QList<PlaylistItem> ShowReader::readItems(const JsonFields &fields, const QString &key, bool required)
{
    QList<PlaylistItem> items;
    const auto list = fields.list(key, required);
    if (!list)
        return items;
    // Looks at the list as written, not at the items that could be read, so a list whose one item
    // is bad is not called empty as well. An empty lead-in or lead-out is allowed.
    if (required && list->isEmpty())
        fields.problem(key, QStringLiteral("a playlist needs at least one item"));
    // The path takes the position in the file, which stays right after an earlier item has been
    // left out.
    for (qsizetype i = 0; i < list->size(); ++i)
        if (auto item = readItem(list->at(i), jsonPathOf(fields.pathOf(key), i)))
            items.append(*item);
    return items;
}

// An empty string is a problem even where the key is optional. The caller gets nullopt for it, as
// for an absent key.
std::optional<QString> ShowReader::readPath(const JsonFields &fields, const QString &key, bool required)
{
    const auto text = fields.text(key, required);
    if (text && text->isEmpty()) {
        fields.problem(key, QStringLiteral("names no file"));
        return std::nullopt;
    }
    return text;
}

std::optional<PlaylistItem> ShowReader::readItem(const QJsonValue &value, const QString &path)
{
    const auto object = objectAt(value, path);
    if (!object)
        return std::nullopt;
    const JsonFields fields(*object, path, m_problems);
    PlaylistItem item;
    const auto pattern = readPath(fields, QStringLiteral("pattern"), true);
    // Empty means that the item names no song of its own, which is what the file check and the
    // writer test for.
    item.audio = readPath(fields, QStringLiteral("audio"), false).value_or(QString());
    // Noted against the item as a whole, since neither key is wrong alone. Both are still read
    // below, so a bad value in either is reported too.
    if (fields.has(QStringLiteral("repeat")) && fields.has(QStringLiteral("duration")))
        fields.problem(QString(), QStringLiteral("repeat and duration cannot be used together"));
    item.repeat = fields.whole(QStringLiteral("repeat"), 1, kMaxRepeat, QStringLiteral("a repeat count"), false);
    if (const auto text = fields.text(QStringLiteral("duration"), false)) {
        // The result is empty for text that is no duration, and the check below turns that into a
        // problem. An absent key leaves duration empty without one.
        item.duration = parseDurationText(*text, hours(24));
        if (!item.duration)
            fields.problem(QStringLiteral("duration"),
                           QStringLiteral("%1 is not a duration (such as 90s, 15m or 1h30m, at most 24h)")
                               .arg(shownJsonValue(*text)));
    }
    item.startRow = fields.whole(QStringLiteral("start"), 1, kMaxRow, QStringLiteral("a row"), false);
    item.stopRow = fields.whole(QStringLiteral("stop"), 1, kMaxRow, QStringLiteral("a row"), false);
    item.intervalMs = fields.whole(QStringLiteral("interval"), 1, kMaxItemIntervalMs,
                                   QStringLiteral("an interval in milliseconds"), false);
    item.unknown = fields.unknownFields({QStringLiteral("pattern"), QStringLiteral("audio"), QStringLiteral("repeat"),
                                         QStringLiteral("duration"), QStringLiteral("start"), QStringLiteral("stop"),
                                         QStringLiteral("interval")},
                                        m_reading.notes);
    // The pattern is the one value an item cannot do without; the test waits until here so that
    // the other keys have been checked.
    if (!pattern)
        return std::nullopt;
    item.pattern = *pattern;
    return item;
}

// Runs after readSite and readPlaylists, because readEntry looks names up in the playlists already
// stored and readTime asks whether a site was given.
void ShowReader::readSchedule(const JsonFields &top)
{
    const auto list = top.list(QStringLiteral("schedule"), false);
    if (!list)
        return;
    const QString path = top.pathOf(QStringLiteral("schedule"));
    for (qsizetype i = 0; i < list->size(); ++i)
        if (auto entry = readEntry(list->at(i), jsonPathOf(path, i)))
            m_reading.show.schedule.append(*entry);
}

// Gives one bit per day, with Monday lowest. An absent key means every day, while nullopt means
// that the days are unusable and the entry has to go.
std::optional<Weekdays> ShowReader::readDays(const JsonFields &fields)
{
    const auto list = fields.list(QStringLiteral("days"), false);
    if (!list)
        return fields.has(QStringLiteral("days")) ? std::nullopt : std::optional<Weekdays>(kEveryDay);
    Weekdays days = 0;
    bool ok = true;
    for (qsizetype i = 0; i < list->size(); ++i) {
        // A value that is not a string gets -1, the same as an unknown name, so one branch reports
        // both.
        const qsizetype day = list->at(i).isString() ? kDayNames.indexOf(list->at(i).toString()) : -1;
        if (day < 0) {
            m_problems.append({jsonPathOf(fields.pathOf(QStringLiteral("days")), i),
                               QStringLiteral("%1 is not a day (%2)")
                                   .arg(shownJsonValue(list->at(i)), kDayNames.join(QStringLiteral(", ")))});
            ok = false;
            continue;
        }
        // ["mon", "wed"] gives 1 | 4 = 5. A day listed twice sets the same bit again and changes
        // nothing.
        days |= Weekdays(1u << day);
    }
    // Only for a list that is really empty; if every name was bad, those names have been reported
    // already.
    if (ok && days == 0)
        fields.problem(QStringLiteral("days"), QStringLiteral("lists no day, so the entry never plays"));
    // One bad name voids the whole list, so an entry is not kept with fewer days than were
    // written.
    return ok && days ? std::optional<Weekdays>(days) : std::nullopt;
}

std::optional<QDate> ShowReader::readDate(const JsonFields &fields, const QString &key)
{
    const auto text = fields.text(key, false);
    if (!text)
        return std::nullopt;
    const QDate date = QDate::fromString(*text, Qt::ISODate);
    // The length test turns away text that goes on after the date, such as a time of day, which
    // Qt's ISO parsing can let through.
    if (!date.isValid() || text->size() != 10) {
        fields.problem(key, QStringLiteral("%1 is not a date (YYYY-MM-DD)").arg(shownJsonValue(*text)));
        return std::nullopt;
    }
    return date;
}

std::optional<SlotTime> ShowReader::readTime(const JsonFields &fields, const QString &key)
{
    const auto text = fields.text(key, true);
    if (!text)
        return std::nullopt;
    const auto slotTime = parseSlotTime(*text);
    if (!slotTime) {
        fields.problem(key,
                       QStringLiteral("%1 is not a time (HH:MM, HH:MM:SS, or sunrise or sunset with an "
                                      "offset such as sunset+15m)")
                           .arg(shownJsonValue(*text)));
        return std::nullopt;
    }
    // A site with a bad value has its own problem already.
    if (slotTime->needsSun() && !m_siteGiven)
        fields.problem(
            key,
            QStringLiteral("%1 needs the site: add \"site\" with its latitude and longitude")
                .arg(slotTime->kind == SlotTime::Kind::Sunrise ? QStringLiteral("sunrise") : QStringLiteral("sunset")));
    return slotTime;
}

std::optional<ScheduleEntry> ShowReader::readEntry(const QJsonValue &value, const QString &path)
{
    const auto object = objectAt(value, path);
    if (!object)
        return std::nullopt;
    const JsonFields fields(*object, path, m_problems);
    ScheduleEntry entry;
    const auto playlist = fields.text(QStringLiteral("playlist"), true);
    // Looked up only when all the names are known; otherwise a playlist with an unreadable name
    // would be reported again by each entry that uses it.
    if (playlist && m_allNamesKnown && !m_reading.show.playlist(*playlist))
        fields.problem(QStringLiteral("playlist"),
                       QStringLiteral("%1 names no playlist").arg(shownJsonValue(*playlist)));
    const auto days = readDays(fields);
    const auto from = readDate(fields, QStringLiteral("from"));
    const auto until = readDate(fields, QStringLiteral("until"));
    // The same day for both is allowed and leaves a range of one day.
    if (from && until && *until < *from)
        fields.problem(
            QStringLiteral("until"),
            QStringLiteral("%1 is before from (%2)").arg(until->toString(Qt::ISODate), from->toString(Qt::ISODate)));
    const auto start = readTime(fields, QStringLiteral("start"));
    const auto end = readTime(fields, QStringLiteral("end"));
    // Compares parsed times, not text: 18:00 and 18:00:00 are both 64800 seconds and count as the
    // same. An end earlier than the start is not reported.
    if (start && end && *start == *end)
        fields.problem(QString(), QStringLiteral("start and end are the same time"));
    if (const auto stop = fields.text(QStringLiteral("stop"), false)) {
        // "graceful" is at position 1 and becomes StopMode(1). Without the key, or with an unknown
        // name, entry.stop keeps its initial value.
        const qsizetype mode = kStopNames.indexOf(*stop);
        if (mode < 0)
            fields.problem(
                QStringLiteral("stop"),
                QStringLiteral("%1 is not a stop mode (graceful, finish-loop, hard)").arg(shownJsonValue(*stop)));
        else
            entry.stop = StopMode(mode);
    }
    entry.priority =
        fields.whole(QStringLiteral("priority"), -kMaxPriority, kMaxPriority, QStringLiteral("a priority"), false)
            .value_or(0);
    entry.enabled = fields.flag(QStringLiteral("enabled")).value_or(true);
    entry.unknown =
        fields.unknownFields({QStringLiteral("playlist"), QStringLiteral("days"), QStringLiteral("from"),
                              QStringLiteral("until"), QStringLiteral("start"), QStringLiteral("end"),
                              QStringLiteral("stop"), QStringLiteral("priority"), QStringLiteral("enabled")},
                             m_reading.notes);
    // The dates are not in this test: a bad one leaves its side open, but its problem is on the
    // list by then.
    if (!playlist || !days || !start || !end)
        return std::nullopt;
    entry.playlist = *playlist;
    entry.days = *days;
    // An invalid QDate stands for no limit on that side, and the writer leaves such a date out.
    entry.from = from.value_or(QDate());
    entry.until = until.value_or(QDate());
    entry.start = *start;
    entry.end = *end;
    return entry;
}

} // namespace

// A new reader each time, so no state carries over from one show to the next.
ShowReading readShow(const QByteArray &json)
{
    return ShowReader().read(json);
}

ShowReading readShowFile(const QString &path)
{
    QFile file;
    if (!openRegularFileForReading(file, path))
        return {Show(), {{QString(), QStringLiteral("cannot open the show file %1").arg(path)}}, {}};
    // Turns a large file away before its contents are loaded into memory.
    if (file.size() > kMaxShowFileBytes)
        return {Show(), {{QString(), QStringLiteral("the show file %1 is larger than 16 MiB").arg(path)}}, {}};
    // Asks for one byte over the limit, so a file that grew since its size was taken, or reported
    // too small a size, is still caught below.
    const QByteArray json = file.read(kMaxShowFileBytes + 1);
    if (json.size() > kMaxShowFileBytes)
        return {Show(), {{QString(), QStringLiteral("the show file %1 is larger than 16 MiB").arg(path)}}, {}};
    ShowReading reading = readShow(json);
    // Set even when the reading has problems. The path is absolute, so relative names in the show
    // do not depend on the current directory.
    reading.show.folder = QFileInfo(path).absolutePath();
    return reading;
}

} // namespace rivelta
