// SPDX-License-Identifier: GPL-3.0-or-later
#include "plugin_status.h"

#include <cstdio>

namespace brxplugin {

// Copies the line through snprintf, which ends it with a NUL at any size, and returns the state's
// number.
int32_t writeStatus(const StatusReport &report, char *line, int32_t size)
{
    if (line && size > 0)
        std::snprintf(line, size_t(size), "%s", report.line.toUtf8().constData());
    return int32_t(report.state);
}

} // namespace brxplugin
