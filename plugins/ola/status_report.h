// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the plugin tells the host of itself (BRX_getstatus): whether olad
// takes the frames, and if not, why, in one line that begins with the
// plugin's short name, as the status bar and the player show it.
#include "ola_output.h"

#include <QString>

namespace brxola {

// The same values as the SDK's BRX_STATUS_ codes.
enum class ReportState { Ok = 0, NotConfigured = 1, Waiting = 2, Failing = 3 };

struct StatusReport {
    ReportState state = ReportState::Ok;
    QString line;
};

// settingsProblem: why the settings file could not be used (empty when it
// could, or when there is none): the defaults are used then.
StatusReport ReportStatus(const QString &settingsProblem, const OutputStatus &status);

} // namespace brxola
