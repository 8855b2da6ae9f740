// SPDX-License-Identifier: GPL-3.0-or-later
#include "show_writer.h"

#include "duration_text.h"
#include "file_save.h"
#include "show_reader.h"
#include "slot_time.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

namespace rivelta {

namespace {

// Builds a show's JSON from the inside out, items into playlists and days into entries, and saves
// it with paths that fit the target folder. The object builders that carry unknown keys begin with
// those and insert the known ones over them, so a known key wins a clash. saveShowFile first has
// showMovedTo rewrite a copy, then passes showJson's text to the save. Optional values that are
// not set are left out.
const char *const kDayNames[] = {"mon", "tue", "wed", "thu", "fri", "sat", "sun"};
// Indexed by the number of the StopMode, so it must keep the order of the enum and of the reader's
// list.
const char *const kStopNames[] = {"finish-loop", "graceful", "hard"};

QJsonObject siteJson(const Site &site)
{
    QJsonObject o = site.unknown;
    o.insert(QStringLiteral("latitude"), site.latitude);
    o.insert(QStringLiteral("longitude"), site.longitude);
    return o;
}

QJsonObject itemJson(const PlaylistItem &item)
{
    QJsonObject o = item.unknown;
    o.insert(QStringLiteral("pattern"), item.pattern);
    // An empty string must not be written: the reader would report it as naming no file.
    if (!item.audio.isEmpty())
        o.insert(QStringLiteral("audio"), item.audio);
    // At most one of the two is written, as the reader refuses an item with both. The duration
    // wins if both are set.
    if (item.duration)
        o.insert(QStringLiteral("duration"), durationText(*item.duration));
    else if (item.repeat)
        o.insert(QStringLiteral("repeat"), *item.repeat);
    if (item.startRow)
        o.insert(QStringLiteral("start"), *item.startRow);
    if (item.stopRow)
        o.insert(QStringLiteral("stop"), *item.stopRow);
    if (item.intervalMs)
        o.insert(QStringLiteral("interval"), *item.intervalMs);
    return o;
}

QJsonArray itemsJson(const QList<PlaylistItem> &items)
{
    QJsonArray a;
    for (const PlaylistItem &item : items)
        a.append(itemJson(item));
    return a;
}

QJsonObject playlistJson(const Playlist &playlist)
{
    QJsonObject o = playlist.unknown;
    o.insert(QStringLiteral("name"), playlist.name);
    if (!playlist.leadIn.isEmpty())
        o.insert(QStringLiteral("leadIn"), itemsJson(playlist.leadIn));
    // Written even when empty, because the reader requires this key; the lead-in and lead-out may
    // be absent.
    o.insert(QStringLiteral("items"), itemsJson(playlist.items));
    if (!playlist.leadOut.isEmpty())
        o.insert(QStringLiteral("leadOut"), itemsJson(playlist.leadOut));
    o.insert(QStringLiteral("loop"), playlist.loop);
    o.insert(QStringLiteral("shuffle"), playlist.shuffle);
    return o;
}

QJsonArray daysJson(Weekdays days)
{
    QJsonArray a;
    // Bit 0 is Monday, so a mask of 5 becomes ["mon", "wed"]. The days come out in week order,
    // whatever order they were read in.
    for (int d = 0; d < 7; ++d)
        if (days & (1u << d))
            a.append(QLatin1String(kDayNames[d]));
    return a;
}

QJsonObject entryJson(const ScheduleEntry &entry)
{
    QJsonObject o = entry.unknown;
    o.insert(QStringLiteral("playlist"), entry.playlist);
    o.insert(QStringLiteral("days"), daysJson(entry.days));
    if (entry.from.isValid())
        o.insert(QStringLiteral("from"), entry.from.toString(Qt::ISODate));
    if (entry.until.isValid())
        o.insert(QStringLiteral("until"), entry.until.toString(Qt::ISODate));
    o.insert(QStringLiteral("start"), slotTimeText(entry.start));
    o.insert(QStringLiteral("end"), slotTimeText(entry.end));
    o.insert(QStringLiteral("stop"), QLatin1String(kStopNames[int(entry.stop)]));
    o.insert(QStringLiteral("priority"), entry.priority);
    o.insert(QStringLiteral("enabled"), entry.enabled);
    return o;
}

// Resolves against the show's old folder, then makes the result relative to the new one: "p/a.ltp"
// in /x/shows, moved to /x, becomes "shows/p/a.ltp". Absolute paths stay as they are, and so do
// empty ones, which mean that no file is named.
QString movedPath(const QString &written, const Show &show, const QDir &to)
{
    if (written.isEmpty() || written.startsWith(QLatin1Char('/')))
        return written;
    return to.relativeFilePath(show.resolvedPath(written));
}

void moveItems(QList<PlaylistItem> &items, const Show &show, const QDir &to)
{
    for (PlaylistItem &item : items) {
        item.pattern = movedPath(item.pattern, show, to);
        item.audio = movedPath(item.audio, show, to);
    }
}

} // namespace

QByteArray showJson(const Show &show)
{
    // QJsonObject keeps its keys sorted, so the order of the inserts does not show in the text.
    QJsonObject o = show.unknown;
    o.insert(QStringLiteral("format"), QLatin1String(kShowFormatName));
    o.insert(QStringLiteral("version"), kShowFormatVersion);
    if (show.site)
        o.insert(QStringLiteral("site"), siteJson(*show.site));
    if (!show.rig.isEmpty())
        o.insert(QStringLiteral("rig"), show.rig);
    QJsonArray playlists;
    for (const Playlist &p : show.playlists)
        playlists.append(playlistJson(p));
    o.insert(QStringLiteral("playlists"), playlists);
    QJsonArray schedule;
    for (const ScheduleEntry &e : show.schedule)
        schedule.append(entryJson(e));
    o.insert(QStringLiteral("schedule"), schedule);
    return QJsonDocument(o).toJson(QJsonDocument::Indented);
}

Show showMovedTo(const Show &show, const QString &folder)
{
    const QDir to(folder);
    Show moved = show;
    // A show without a folder has nothing its paths could be relative to, so they are kept as
    // written.
    if (!show.folder.isEmpty() && QDir(show.folder) != to) {
        for (Playlist &p : moved.playlists) {
            // Takes the original show, whose folder the old paths belong to, while changing the
            // copy.
            moveItems(p.leadIn, show, to);
            moveItems(p.items, show, to);
            moveItems(p.leadOut, show, to);
        }
    }
    moved.folder = to.absolutePath();
    return moved;
}

// The caller's show is left unchanged: after a save to another folder it still has its old folder
// and paths.
void saveShowFile(const QString &path, const Show &show)
{
    const QByteArray json = showJson(showMovedTo(show, QFileInfo(path).absolutePath()));
    throwUnlessSaved(saveFile(path, [&](const ByteSink &sink) { return sink(json); }), path);
}

} // namespace rivelta
