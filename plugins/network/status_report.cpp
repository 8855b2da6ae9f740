// SPDX-License-Identifier: GPL-3.0-or-later
#include "status_report.h"

namespace brxnet {
namespace {

// Turns the settings problem and the output's status into one state and one line of text.
// reportStatus tests the causes in turn and returns at the first match, so their order decides
// which one the user sees when several hold; report puts the plugin's name in front.
const QString kName = QStringLiteral("Network");

StatusReport report(ReportState state, const QString &what)
{
    return {state, kName + QStringLiteral(": ") + what};
}

QString text(const std::string &s)
{
    return QString::fromStdString(s);
}

} // namespace

StatusReport reportStatus(const QString &settingsProblem, const OutputStatus &s)
{
    if (!settingsProblem.isEmpty())
        return report(ReportState::Failing,
                      QStringLiteral("failing: BRX_Network.conf: %1 Nothing is sent.").arg(settingsProblem));
    if (!s.configured)
        return report(ReportState::NotConfigured, QStringLiteral("not configured: nothing is sent"));
    // Both flags can be set at once, so this must come before the plain lookup case, which would
    // hide the error.
    if (s.lookingUp && s.lookupFailed)
        return report(ReportState::Failing, QStringLiteral("failing: %1; trying again").arg(text(s.lastError)));
    if (s.lookingUp)
        return report(ReportState::Waiting, QStringLiteral("waiting: looking up %1").arg(text(s.lookupHost)));
    if (s.destination.empty()) { // the target was refused, or no socket opened for it
        // The fallback keeps the line from giving no reason when no error was recorded.
        const QString why = s.lastError.empty() ? QStringLiteral("No destination.") : text(s.lastError);
        return report(ReportState::Failing, QStringLiteral("failing: %1 Nothing is sent.").arg(why));
    }
    if (s.sendFailing)
        return report(ReportState::Failing, QStringLiteral("failing: %1").arg(text(s.lastError)));
    return report(ReportState::Ok, QStringLiteral("sending %1").arg(text(s.destination)));
}

} // namespace brxnet
