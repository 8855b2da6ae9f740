// SPDX-License-Identifier: GPL-3.0-or-later
#include "json_fields.h"

#include <QJsonDocument>

#include <cmath>

namespace rivelta {

namespace {

// Reads typed fields out of one JSON object and records what is wrong with them. Each typed reader
// gets its field from value(), which deals with absence, then checks the type and, for numbers,
// the range. A bad field adds a problem and returns nothing instead of throwing, so a caller can
// go on and gather several problems in one go. An absent optional field also returns nothing, but
// adds no problem.
constexpr qsizetype kMaxShownValueChars = 60;

QString shortened(const QString &text)
{
    if (text.size() <= kMaxShownValueChars)
        return text;
    // The dots count towards the limit: 57 characters and three dots make 60.
    return text.left(kMaxShownValueChars - 3) + QStringLiteral("...");
}

} // namespace

QString shownJsonValue(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Array:
        return QStringLiteral("a list");
    case QJsonValue::Object:
        return QStringLiteral("an object");
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        return QStringLiteral("null");
    default:
        break;
    }
    // The value's own JSON text: a string quoted and escaped as the file has it.
    const QByteArray json = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    // A JSON document holds an array or object at its root, hence the array around the value. Its
    // brackets are cut off again: ["abc"] becomes "abc", quotes included.
    return shortened(QString::fromUtf8(json.sliced(1, json.size() - 2)));
}

QString jsonPathOf(const QString &parent, const QString &key)
{
    return parent.isEmpty() ? key : parent + u'.' + key;
}

QString jsonPathOf(const QString &parent, qsizetype index)
{
    return QStringLiteral("%1[%2]").arg(parent).arg(index);
}

void JsonFields::problem(const QString &key, const QString &message) const
{
    // An empty key reports the problem against the object itself, at m_path.
    m_problems.append({key.isEmpty() ? m_path : pathOf(key), message});
}

void JsonFields::wrongType(const QString &key, const char *wanted) const
{
    problem(key, QStringLiteral("wants %1, not %2").arg(QLatin1String(wanted), shownJsonValue(m_object.value(key))));
}

std::optional<QJsonValue> JsonFields::value(const QString &key, bool required) const
{
    const auto it = m_object.constFind(key);
    // Only a key that is not there counts as absent. A key set to null is returned as a value, and
    // the typed readers then report its type.
    if (it == m_object.constEnd()) {
        if (required)
            problem(key, QStringLiteral("missing"));
        return std::nullopt;
    }
    return it.value();
}

std::optional<QString> JsonFields::text(const QString &key, bool required) const
{
    const auto v = value(key, required);
    if (!v)
        return std::nullopt;
    if (!v->isString()) {
        wrongType(key, "text");
        return std::nullopt;
    }
    return v->toString();
}

std::optional<double> JsonFields::number(const QString &key, double low, double high, const QString &what,
                                         bool required) const
{
    const auto v = value(key, required);
    if (!v)
        return std::nullopt;
    if (!v->isDouble()) {
        wrongType(key, "a number");
        return std::nullopt;
    }
    const double n = v->toDouble();
    // Both limits are allowed. Written as a negation, the test also refuses NaN, for which both
    // comparisons are false.
    if (!(n >= low && n <= high)) {
        problem(key, QStringLiteral("%1 is not %2 (%3 to %4)").arg(shownJsonValue(*v), what).arg(low).arg(high));
        return std::nullopt;
    }
    return n;
}

std::optional<int> JsonFields::whole(const QString &key, int low, int high, const QString &what, bool required) const
{
    const auto v = value(key, required);
    if (!v)
        return std::nullopt;
    const double n = v->toDouble(0.5);
    // 3.0 passes as 3, while 2.5 is reported as the wrong type, not as out of range.
    if (!v->isDouble() || std::floor(n) != n) {
        wrongType(key, "a whole number");
        return std::nullopt;
    }
    // The range is checked on the double, before the cast: a number such as 1e12 does not fit an
    // int, and low and high keep it from getting that far.
    if (n < low || n > high) {
        problem(key, QStringLiteral("%1 is not %2 (%3 to %4)").arg(shownJsonValue(*v), what).arg(low).arg(high));
        return std::nullopt;
    }
    return int(n);
}

std::optional<bool> JsonFields::flag(const QString &key) const
{
    const auto v = value(key, false);
    if (!v)
        return std::nullopt;
    // There is no conversion: 0, 1 and "true" are refused.
    if (!v->isBool()) {
        wrongType(key, "true or false");
        return std::nullopt;
    }
    return v->toBool();
}

std::optional<QJsonObject> JsonFields::object(const QString &key, bool required) const
{
    const auto v = value(key, required);
    if (!v)
        return std::nullopt;
    if (!v->isObject()) {
        wrongType(key, "an object");
        return std::nullopt;
    }
    return v->toObject();
}

std::optional<QJsonArray> JsonFields::list(const QString &key, bool required) const
{
    const auto v = value(key, required);
    if (!v)
        return std::nullopt;
    if (!v->isArray()) {
        wrongType(key, "a list");
        return std::nullopt;
    }
    return v->toArray();
}

QJsonObject JsonFields::unknownFields(const QStringList &known, ShowProblems &notes) const
{
    QJsonObject unknown;
    for (auto it = m_object.constBegin(); it != m_object.constEnd(); ++it) {
        if (known.contains(it.key()))
            continue;
        unknown.insert(it.key(), it.value());
        // Notes go to the list passed in, not to m_problems, so a caller can keep them apart from
        // real problems.
        notes.append({pathOf(it.key()), QStringLiteral("unknown key, kept as it is")});
    }
    return unknown;
}

} // namespace rivelta
