// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reading the fields of one JSON object of a show file, each with its JSON
// path: a field of the wrong type or out of range becomes a problem that
// names the path and shows the value, and the caller gets nothing for it.
#include "show_problem.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <optional>

namespace rivelta {

// The value as the file wrote it, short: "abc" in quotes, 1.5, true, a list.
QString shownJsonValue(const QJsonValue &value);

// "playlists" + 1 -> "playlists[1]"; "" + "site" -> "site"; "site" + "latitude" -> "site.latitude".
QString jsonPathOf(const QString &parent, const QString &key);
QString jsonPathOf(const QString &parent, qsizetype index);

class JsonFields
{
public:
    JsonFields(const QJsonObject &object, const QString &path, ShowProblems &problems)
        : m_object(object), m_path(path), m_problems(problems)
    {}

    const QString &path() const { return m_path; }
    QString pathOf(const QString &key) const { return jsonPathOf(m_path, key); }
    bool has(const QString &key) const { return m_object.contains(key); }
    void problem(const QString &key, const QString &message) const;

    // Empty when the field is absent (a problem when required) or not of its type.
    std::optional<QString> text(const QString &key, bool required) const;
    std::optional<int> whole(const QString &key, int low, int high, const QString &what, bool required) const;
    std::optional<double> number(const QString &key, double low, double high, const QString &what, bool required) const;
    std::optional<bool> flag(const QString &key) const;
    std::optional<QJsonObject> object(const QString &key, bool required) const;
    std::optional<QJsonArray> list(const QString &key, bool required) const;

    // The fields not in known, to be kept as they are; each is noted.
    QJsonObject unknownFields(const QStringList &known, ShowProblems &notes) const;

private:
    std::optional<QJsonValue> value(const QString &key, bool required) const;
    void wrongType(const QString &key, const char *wanted) const;

    const QJsonObject m_object;
    const QString m_path;
    ShowProblems &m_problems;
};

} // namespace rivelta
