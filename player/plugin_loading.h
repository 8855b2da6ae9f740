// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Loading one plugin into a host, with the editor's words for a failure.
#include <QString>
#include <QStringList>

namespace rivelta {

class PluginHost;

// Empty when the plugin at path is loaded into the next slot; otherwise
// what went wrong: "Cannot open file <path>" when no regular file is there,
// else the editor's message for a library that would not load, followed by
// the host's reason (the system loader's words, or what the plugin lacked or
// threw), shortened when long.
QString pluginLoadFailure(PluginHost &host, const QString &path);

// The plugins to load: those named, else the editor's last one. False when
// the editor's last one must not be loaded (told on standard error; so is
// the lack of any plugin, unless quiet).
bool choosePlugins(const QStringList &named, bool quiet, QStringList &paths);

// Loads each in turn; false at the first that fails (told on standard error).
bool loadPlugins(PluginHost &host, const QStringList &paths);

} // namespace rivelta
