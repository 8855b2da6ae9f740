// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a plugin tells the host of itself (BRX_getstatus): how it is, and a
// line that begins with the plugin's short name, as the status bar and the
// player show it.
#include <QString>

#include <cstdint>

namespace brxplugin {

// The same values as the SDK's BRX_STATUS_ codes.
enum class ReportState { Ok = 0, NotConfigured = 1, Waiting = 2, Failing = 3 };

struct StatusReport
{
    ReportState state = ReportState::Ok;
    QString line;
};

// As BRX_getstatus hands it over: the line in UTF-8 into line (size bytes
// with the NUL, cut short when longer; nothing when line is null or size is
// not positive), the state as the result.
int32_t writeStatus(const StatusReport &report, char *line, int32_t size);

} // namespace brxplugin
