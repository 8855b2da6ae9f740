// SPDX-License-Identifier: GPL-3.0-or-later
#include "request_body.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <cmath>
#include <limits>

namespace rivelta::web {

namespace {

// Turns the bodies of POST requests into player commands or a password, or into a BodyError that
// says why not. Each public function first hands the bytes to objectOf(), which checks size,
// syntax and key names, and then checks the values of its own keys. Errors travel as the other
// alternative of a variant, so a caller has to test for BodyError before it takes the value out.
BodyError bodyError(const QString &reason)
{
    return BodyError{reason};
}

// The body as an object with no keys beyond those allowed; an empty body is
// an empty object when emptyAllowed.
std::variant<QJsonObject, BodyError> objectOf(const QByteArray &body, const QSet<QString> &allowed, bool emptyAllowed)
{
    // Tested before parsing, so an oversized body costs no parse. Exactly 65536 bytes still pass.
    if (body.size() > kMaxBodyBytes)
        return bodyError(QStringLiteral("the body is larger than 64 KiB"));
    if (body.trimmed().isEmpty()) {
        if (emptyAllowed)
            return QJsonObject();
        return bodyError(QStringLiteral("the body must be a JSON object"));
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return bodyError(QStringLiteral("the body is no valid JSON: %1 at byte %2")
                             .arg(parseError.errorString())
                             .arg(parseError.offset));
    if (!document.isObject())
        return bodyError(QStringLiteral("the body must be a JSON object"));
    const QJsonObject object = document.object();
    // Only surplus keys are refused here; a missing key is left to the caller. The name is cut to
    // 64 characters in the reason, since a key may be nearly as long as the body.
    for (auto it = object.begin(); it != object.end(); ++it)
        if (!allowed.contains(it.key()))
            return bodyError(QStringLiteral("unknown key \"%1\"").arg(it.key().left(64)));
    return object;
}

bool hasControlCharacter(const QString &text)
{
    for (QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return true;
    return false;
}

std::variant<QString, BodyError> nameValue(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    // A missing key gives an undefined value, which is no string either, so it is refused with the
    // same reason as a wrong type.
    if (!value.isString())
        return bodyError(QStringLiteral("\"%1\" must be a text").arg(key));
    const QString text = value.toString();
    if (text.isEmpty() || text.size() > kMaxNameLength || hasControlCharacter(text))
        return bodyError(
            QStringLiteral("\"%1\" must be 1 to %2 characters, no control characters").arg(key).arg(kMaxNameLength));
    return text;
}

// A path inside the show's folder: relative, no "..", forward slashes.
bool isPathInShow(const QString &path)
{
    // A backslash or colon is refused anywhere in the path, so neither "C:/x" nor "a\..\b" gets
    // through.
    if (path.startsWith(QLatin1Char('/')) || path.contains(QLatin1Char('\\')) || path.contains(QLatin1Char(':')))
        return false;
    const QStringList parts = path.split(QLatin1Char('/'));
    // Whole parts are compared: "a/../b" is refused but "a..b" passes. An empty part comes from
    // "a//b", a trailing slash or an empty path, and is refused too.
    for (const QString &part : parts)
        if (part.isEmpty() || part == QLatin1String("..") || part == QLatin1String("."))
            return false;
    return true;
}

} // namespace

BodyResult<PlayerCommand> playCommand(const QByteArray &body)
{
    auto object = objectOf(body, {QStringLiteral("playlist"), QStringLiteral("pattern")}, false);
    if (auto *error = std::get_if<BodyError>(&object))
        return *error;
    const QJsonObject &o = std::get<QJsonObject>(object);
    // objectOf() lets both keys through, so the count is what refuses {} and a body with both. It
    // also makes begin() below valid.
    if (o.size() != 1)
        return bodyError(QStringLiteral("give either \"playlist\" or \"pattern\""));
    const QString key = o.begin().key();
    auto name = nameValue(o, key);
    if (auto *error = std::get_if<BodyError>(&name))
        return *error;
    const QString text = std::get<QString>(name);
    if (key == QLatin1String("playlist"))
        return PlayerCommand(PlayPlaylist{text});
    if (!isPathInShow(text))
        return bodyError(QStringLiteral("\"pattern\" must be a path inside the show's folder"));
    return PlayerCommand(PlayPattern{text});
}

BodyResult<PlayerCommand> stopCommand(const QByteArray &body)
{
    auto object = objectOf(body, {QStringLiteral("mode")}, false);
    if (auto *error = std::get_if<BodyError>(&object))
        return *error;
    // A missing "mode" is undefined and equals neither word. The comparison is exact, so "Hard" is
    // refused.
    const QJsonValue mode = std::get<QJsonObject>(object).value(QStringLiteral("mode"));
    if (mode == QJsonValue(QStringLiteral("graceful")))
        return PlayerCommand(Stop{false});
    if (mode == QJsonValue(QStringLiteral("hard")))
        return PlayerCommand(Stop{true});
    return bodyError(QStringLiteral("\"mode\" must be \"graceful\" or \"hard\""));
}

BodyResult<PlayerCommand> emptyCommand(const QByteArray &body, const PlayerCommand &command)
{
    // With no key allowed, {} and a blank body pass, and an object with a key in it is refused.
    auto object = objectOf(body, {}, true);
    if (auto *error = std::get_if<BodyError>(&object))
        return *error;
    return command;
}

BodyResult<PlayerCommand> scheduleCommand(const QByteArray &body)
{
    auto object = objectOf(body, {QStringLiteral("index"), QStringLiteral("enabled")}, false);
    if (auto *error = std::get_if<BodyError>(&object))
        return *error;
    const QJsonObject &o = std::get<QJsonObject>(object);
    const QJsonValue index = o.value(QStringLiteral("index"));
    const double n = index.toDouble(-1);
    // The upper bound must hold before int(n) below, as converting a double outside int's range is
    // undefined. 3.0 is taken as 3, while 2.5 fails the floor test. Whether the schedule has such
    // an entry is not checked here.
    if (!index.isDouble() || n < 0 || n > std::numeric_limits<int>::max() || std::floor(n) != n)
        return bodyError(QStringLiteral("\"index\" must be a whole number from 0"));
    const QJsonValue enabled = o.value(QStringLiteral("enabled"));
    if (!enabled.isBool())
        return bodyError(QStringLiteral("\"enabled\" must be true or false"));
    return PlayerCommand(SetScheduleEnabled{int(n), enabled.toBool()});
}

BodyResult<QByteArray> loginPassword(const QByteArray &body)
{
    auto object = objectOf(body, {QStringLiteral("password")}, true);
    if (auto *error = std::get_if<BodyError>(&object))
        return *error;
    const QJsonObject &o = std::get<QJsonObject>(object);
    // No password is not an error here: the caller gets an empty array, the same as for
    // "password": "".
    if (!o.contains(QStringLiteral("password")))
        return QByteArray();
    const QJsonValue password = o.value(QStringLiteral("password"));
    if (!password.isString() || password.toString().size() > kMaxNameLength)
        return bodyError(QStringLiteral("\"password\" must be a text of at most %1 characters").arg(kMaxNameLength));
    // The limit above counts UTF-16 units, so the UTF-8 result can be longer: 1024 times "é" gives
    // 2048 bytes.
    return password.toString().toUtf8();
}

} // namespace rivelta::web
