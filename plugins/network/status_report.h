// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the plugin tells the host of itself (BRX_getstatus): whether anything
// is sent, and if not, why, in one line that begins with the plugin's short
// name, as the status bar and the player show it.
#include "network_output.h"

#include "plugin_status.h"

#include <QString>

namespace brxnet {

using brxplugin::ReportState;
using brxplugin::StatusReport;

// settingsProblem: why the settings file could not be used (empty when it
// could, or when there is none); the output's status says the rest.
StatusReport reportStatus(const QString &settingsProblem, const OutputStatus &status);

} // namespace brxnet
