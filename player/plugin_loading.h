// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Loading one plugin into a host, with the editor's words for a failure.
#include <QString>

namespace rivelta {

class PluginHost;

// Empty when the plugin at path is loaded into the next slot; otherwise
// what went wrong: "Cannot open file <path>" when no regular file is there,
// else the editor's message for a library that would not load, followed by
// the host's reason (the system loader's words, or what the plugin lacked or
// threw), shortened when long.
QString pluginLoadFailure(PluginHost &host, const QString &path);

} // namespace rivelta
