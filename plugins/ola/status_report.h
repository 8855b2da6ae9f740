// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the plugin tells the host of itself (BRX_getstatus): whether olad
// takes the frames, and if not, why, in one line that begins with the
// plugin's short name, as the status bar and the player show it.
#include "ola_output.h"

#include "plugin_status.h"

#include <QString>

namespace brxola {

using brxplugin::ReportState;
using brxplugin::StatusReport;

// settingsProblem: why the settings file could not be used (empty when it
// could, or when there is none): the defaults are used then.
StatusReport reportStatus(const QString &settingsProblem, const OutputStatus &status);

} // namespace brxola
