// SPDX-License-Identifier: GPL-3.0-or-later
#include "status_report.h"

namespace brxola {
namespace {

// Reduces the engine's status to one state and one line for the host. A settings problem outranks
// whatever the link is doing, then comes the link's state, and a refused universe counts only
// while connected. The first match decides.
StatusReport report(ReportState state, const QString &what)
{
    return {state, QStringLiteral("OLA: ") + what};
}

} // namespace

StatusReport reportStatus(const QString &settingsProblem, const OutputStatus &s)
{
    if (!settingsProblem.isEmpty())
        return report(ReportState::Failing,
                      QStringLiteral("failing: BRX_OLA.conf: %1 Universe %2 from address %3 is used instead.")
                          .arg(settingsProblem)
                          .arg(s.settings.universe)
                          .arg(s.settings.startAddress));
    switch (s.link.state) {
    case LinkState::Connecting:
        return report(ReportState::Waiting, QStringLiteral("waiting: connecting to olad"));
    case LinkState::NotRunning:
        return report(ReportState::Waiting,
                      QStringLiteral("waiting: olad is not running on this computer: nothing is sent"));
    // Lost stays through failed retries, but each one replaces lastError, so the reason in
    // brackets can change from the closed connection to a refused one.
    case LinkState::Lost:
        return report(
            ReportState::Failing,
            QStringLiteral("failing: lost the connection to olad (%1)").arg(QString::fromStdString(s.link.lastError)));
    case LinkState::Connected:
        break;
    }
    // Names the universe olad refused, which can differ from the one in the settings until a frame
    // for the new one is answered.
    if (s.link.missingUniverse)
        return report(
            ReportState::NotConfigured,
            QStringLiteral("not configured: olad has no universe %1: nothing is sent").arg(*s.link.missingUniverse));
    return report(
        ReportState::Ok,
        QStringLiteral("sending to universe %1 from address %2").arg(s.settings.universe).arg(s.settings.startAddress));
}

} // namespace brxola
