// SPDX-License-Identifier: GPL-3.0-or-later
#include "status_text.h"

#include <QStringList>

namespace brxola {

// Words the link's status and the universe list for the user. Each text is built from a copied
// status alone, so calling these functions changes nothing and needs no lock. The frame count ends
// every status text; it runs on across reconnections, because the link only ever adds to it.
QString statusText(const OutputStatus &s)
{
    const QString sent = QStringLiteral("Frames sent: %1.").arg(s.link.framesSent);
    switch (s.link.state) {
    case LinkState::Connecting:
        return QStringLiteral("Connecting to olad on this computer... %1").arg(sent);
    case LinkState::Connected:
        if (s.link.missingUniverse)
            return QStringLiteral("Connected to olad, but olad has no universe %1: patch a device "
                                  "to it in olad's web page, or choose one of olad's universes "
                                  "below. %2")
                .arg(*s.link.missingUniverse)
                .arg(sent);
        return QStringLiteral("Connected to olad. Sending channels 1 to 32 to universe %1, "
                              "from DMX address %2. %3")
            .arg(s.settings.universe)
            .arg(s.settings.startAddress)
            .arg(sent);
    case LinkState::NotRunning:
        return QStringLiteral("olad is not running on this computer: start it with "
                              "\"sudo systemctl start olad\". The plugin tries again every "
                              "second. %1")
            .arg(sent);
    // Both texts go in with one arg() call, so a percent sign followed by a digit inside lastError
    // is not taken for a placeholder.
    case LinkState::Lost:
        return QStringLiteral("Lost the connection to olad (%1): it was stopped or restarted. "
                              "The plugin tries again every second. %2")
            .arg(QString::fromStdString(s.link.lastError), sent);
    }
    return sent;
}

// The order of the tests matters: a running request hides the previous result, and without a
// connection an old list or error is not worth showing.
QString universeListNote(const UniverseList &list, LinkState state)
{
    if (list.pending)
        return QStringLiteral("Asking olad for its universes...");
    if (state != LinkState::Connected)
        return QStringLiteral("olad's universes are listed here once it runs.");
    // Tested before generation, because a first request cut off by a lost connection leaves an
    // error while generation is still 0.
    if (!list.error.empty())
        return QStringLiteral("olad could not list its universes: %1").arg(QString::fromStdString(list.error));
    // Tells "not answered yet" from "answered with nothing": at 0 the note stays blank, at 1 with
    // no universes the advice below appears.
    if (list.generation == 0)
        return QString();
    if (list.universes.empty())
        return QStringLiteral("olad has no universes yet: patch a device to a universe in olad's "
                              "web page, then press Refresh.");
    return QStringLiteral("Choose a universe, or type its number below.");
}

QString patchedDevicesText(const UniverseInfo &u)
{
    if (u.devices.empty())
        return QStringLiteral("nothing patched");
    QStringList names;
    for (const std::string &d : u.devices)
        names << QString::fromStdString(d);
    return names.join(QStringLiteral(", "));
}

} // namespace brxola
