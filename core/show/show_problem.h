// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One thing wrong with a show, named by where it sits in the file as a JSON
// path: "schedule[0].start", "playlists[1].items[2].pattern".
#include <QList>
#include <QString>

namespace rivelta {

struct ShowProblem
{
    QString path; // empty: the file as a whole
    QString message;
    QString text() const { return path.isEmpty() ? message : path + QStringLiteral(": ") + message; }
    friend bool operator==(const ShowProblem &, const ShowProblem &) = default;
};

using ShowProblems = QList<ShowProblem>;

} // namespace rivelta
