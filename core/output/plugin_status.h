// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How a plugin says it is doing (its optional BRX_getstatus): a state and one
// line for the user, as the host keeps them.
#include <QString>
#include <cstdint>

namespace rivelta {

enum class PluginState { Ok, NotConfigured, Waiting, Failing };

struct PluginStatus
{
    bool reported = false; // false: the plugin has no BRX_getstatus, or no call was made yet
    PluginState state = PluginState::Ok;
    QString line; // one line, no control characters; may be empty

    bool operator==(const PluginStatus &) const = default;
};

// What BRX_getstatus answered: the code as the header defines it (another
// value is Failing), and the line from the buffer's first size bytes, up to
// its first zero byte, read as UTF-8, each control character a blank and the
// blanks at its ends and in runs squeezed.
PluginStatus pluginStatusFrom(int32_t code, const char *buffer, int32_t size);

// "ok", "not configured", "waiting", "failing".
QString stateWord(PluginState state);

// What stands for the plugin named name where the user sees it (the status
// bar, the player's lines): its line; without one, the name, followed by the
// state word when it is not Ok.
QString shownStatus(const QString &name, const PluginStatus &status);

} // namespace rivelta
