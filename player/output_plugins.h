// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The plugins of one show on the output thread, whether it plays a pattern
// or a show file: chosen and loaded as the options say, what they say of
// themselves told as it changes (to the user and to the web page), and
// freed at the end, each blacking out its rig.
#include "player_options.h"
#include "player_port.h"
#include "plugin_host.h"
#include "plugin_status_notes.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace rivelta {

class OutputPlugins
{
public:
    using Tell = std::function<void(const QString &line)>;
    using ShowStates = std::function<void(const QList<web::PluginState> &states)>;

    // Loads the plugins; a failure is told on standard error and leaves
    // loaded() false. tell receives the status lines.
    OutputPlugins(const PlayerOptions &options, Tell tell);
    ~OutputPlugins();
    OutputPlugins(const OutputPlugins &) = delete;
    OutputPlugins &operator=(const OutputPlugins &) = delete;

    bool loaded() const { return m_notes.has_value(); }
    PluginHost &host() { return m_host; }

    // The page that shows the plugins' states, given them now and at every
    // change; empty: no page.
    void showStatesIn(ShowStates showStates);
    // Tells the warnings of the load (once).
    void tellStart();
    // Between steps: the status lines that changed, told, and the page's
    // states renewed.
    void poll();
    // Frees every plugin within the shutdown's grace, once. exitStatus,
    // or kExitPlugin when it was ok and a plugin failed on the way out.
    int free(int exitStatus);

private:
    PluginHost m_host;
    Tell m_tell;
    ShowStates m_showStates;
    std::optional<PluginStatusNotes> m_notes;
    bool m_freed = false;
    bool m_freeFailed = false;
};

} // namespace rivelta
