// SPDX-License-Identifier: GPL-3.0-or-later
#include "output_plugins.h"

#include "exit_status.h"
#include "output_thread.h"
#include "plugin_loading.h"
#include "web_plugin_states.h"

namespace rivelta {

// Carries one set of plugins from loading to freeing and folds their failures into the exit
// status. m_notes is filled only after a successful load, so its presence is what loaded(),
// tellStart() and poll() go by. The host's message handler holds this, so the object must stay
// where it is.
OutputPlugins::OutputPlugins(const PlayerOptions &options, Tell tell) : m_tell(std::move(tell))
{
    m_host.setMessageHandler([this](const QString &text) {
        tellUser(text);
        m_freeFailed = true;
    });
    QStringList paths;
    if (!choosePlugins(options.plugins, options.verbosity == PlayerOptions::Verbosity::Quiet, paths)
        || !loadPlugins(m_host, paths)) {
        free(kExitPlugin);
        return;
    }
    m_notes.emplace(m_host, PluginStatusNotes::Clock::now()); // the load has read every status
}

// Covers an owner that never called free(); the resulting status is lost here.
OutputPlugins::~OutputPlugins()
{
    free(kExitOk);
}

void OutputPlugins::showStatesIn(ShowStates showStates)
{
    m_showStates = std::move(showStates);
    if (m_showStates)
        m_showStates(webPluginStates(m_host, m_host.count()));
}

void OutputPlugins::tellStart()
{
    if (m_notes)
        for (const QString &note : m_notes->takeStartNotes())
            m_tell(note);
}

void OutputPlugins::poll()
{
    if (!m_notes)
        return;
    const QStringList notes = m_notes->poll(m_host, PluginStatusNotes::Clock::now());
    for (const QString &note : notes)
        m_tell(note);
    // New notes are the sign of a change: without one the page is sent nothing.
    if (m_showStates && !notes.isEmpty())
        m_showStates(webPluginStates(m_host, m_host.count()));
}

int OutputPlugins::free(int exitStatus)
{
    if (!m_freed) {
        m_freed = true;
        freePlugins(m_host);
    }
    // A plugin's failure replaces only kExitOk; a status such as kExitSystem is kept.
    return m_freeFailed && exitStatus == kExitOk ? kExitPlugin : exitStatus;
}

} // namespace rivelta
