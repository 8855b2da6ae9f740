// SPDX-License-Identifier: GPL-3.0-or-later
#include "status_line.h"

#include <QFileInfo>

namespace rivelta {

namespace {

// Joins a playback, an output and a file part into one line, worked out from the WindowState
// alone, with fixed words where a part has nothing to name.
QString playbackPart(const WindowState &s)
{
    if (!s.playing)
        return QStringLiteral("Stopped");
    return QStringLiteral("Playing rows %1\u2013%2, %3 ms a step").arg(s.startRow).arg(s.stopRow).arg(s.msPerStep);
}

QString outputPart(const WindowState &s)
{
    if (!s.pluginName.isEmpty())
        return s.pluginName;
    // Reached only without a plugin name, so a problem left set beside a loaded plugin is not
    // shown.
    if (!s.pluginProblem.isEmpty())
        return QStringLiteral("No output plugin (%1)").arg(s.pluginProblem);
    return QStringLiteral("No output plugin");
}

QString filePart(const WindowState &s)
{
    // The folder is dropped; a changed pattern without a path reads "Untitled*".
    const QString name = s.filePath.isEmpty() ? QStringLiteral("Untitled") : QFileInfo(s.filePath).fileName();
    return s.modified ? name + u'*' : name;
}

} // namespace

QString statusLine(const WindowState &state)
{
    return playbackPart(state) + QStringLiteral(" \u2192 ") + outputPart(state) + QStringLiteral(" \u2014 ")
        + filePart(state);
}

} // namespace rivelta
