// SPDX-License-Identifier: GPL-3.0-or-later
#include "status_json.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace rivelta::web {

namespace {

// Turns a PlayerStatus into the JSON that the API sends. statusObject() builds the whole object
// from the small helpers here, one for each list or value that may be absent, and statusJson()
// writes that object out as bytes. Absent values become null and keep their key, so a reader finds
// the same set of keys in each status. The functions hold no state and only read the status they
// are given.
QJsonValue textOrNull(const QString &text)
{
    return text.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(text);
}

// Tests whether a value is present, not whether it is zero: 0.0 is written as 0, and only an empty
// optional becomes null.
QJsonValue numberOrNull(const std::optional<double> &value)
{
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

QJsonArray scheduleArray(const QList<ScheduleSlot> &entries)
{
    QJsonArray array;
    for (const ScheduleSlot &slot : entries)
        array.append(QJsonObject{{QStringLiteral("index"), slot.index},
                                 {QStringLiteral("playlist"), slot.playlist},
                                 {QStringLiteral("start"), slot.start},
                                 {QStringLiteral("end"), slot.end},
                                 {QStringLiteral("enabled"), slot.enabled}});
    return array;
}

QJsonArray pluginArray(const QList<PluginState> &plugins)
{
    QJsonArray array;
    for (const PluginState &plugin : plugins)
        array.append(QJsonObject{{QStringLiteral("name"), plugin.name}, {QStringLiteral("state"), plugin.state}});
    return array;
}

QJsonArray lampArray(const std::array<uint8_t, kLampCount> &lamps)
{
    QJsonArray array;
    // The cast to int makes each lamp a plain JSON number, so a full byte is written as 255 and
    // not as a character.
    for (uint8_t value : lamps)
        array.append(int(value));
    return array;
}

QJsonValue nextSlot(const PlayerStatus &status)
{
    // The playlist name alone decides: with an empty name the answer is null, whatever
    // nextSlotStart holds.
    if (status.nextSlotPlaylist.isEmpty())
        return QJsonValue(QJsonValue::Null);
    return QJsonObject{{QStringLiteral("playlist"), status.nextSlotPlaylist},
                       {QStringLiteral("start"), status.nextSlotStart}};
}

} // namespace

QString stateWord(PlayerStatus::State state)
{
    switch (state) {
    case PlayerStatus::State::Playing:
        return QStringLiteral("playing");
    case PlayerStatus::State::Waiting:
        return QStringLiteral("waiting");
    case PlayerStatus::State::Stopped:
        // Stopped leaves the switch for the return below, which also catches a value outside the
        // enum. Without a default label the compiler can warn when a new state is left out.
        break;
    }
    return QStringLiteral("stopped");
}

QJsonObject statusObject(const PlayerStatus &status)
{
    // The cast on loop picks one QJsonValue constructor; a 64-bit type other than qint64 would fit
    // several equally well.
    return QJsonObject{
        {QStringLiteral("state"), stateWord(status.state)},
        {QStringLiteral("playlist"), textOrNull(status.playlist)},
        {QStringLiteral("item"), textOrNull(status.item)},
        {QStringLiteral("pattern"), textOrNull(status.pattern)},
        {QStringLiteral("song"), textOrNull(status.song)},
        {QStringLiteral("row"), status.row},
        {QStringLiteral("loop"), qint64(status.loop)},
        {QStringLiteral("songPosition"), numberOrNull(status.songPositionS)},
        {QStringLiteral("songLength"), numberOrNull(status.songLengthS)},
        {QStringLiteral("next"), nextSlot(status)},
        {QStringLiteral("schedule"), scheduleArray(status.schedule)},
        {QStringLiteral("playlists"), QJsonArray::fromStringList(status.playlists)},
        {QStringLiteral("plugins"), pluginArray(status.plugins)},
        {QStringLiteral("version"), status.version},
        {QStringLiteral("lamps"), lampArray(status.lamps)},
    };
}

QByteArray statusJson(const PlayerStatus &status)
{
    // Compact output has no line breaks, and the event stream relies on that: it sends this text
    // as a single "data:" line.
    return QJsonDocument(statusObject(status)).toJson(QJsonDocument::Compact);
}

} // namespace rivelta::web
