// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a loaded plugin holds from BRX_init to BRX_done: its engine, the
// settings it runs with, and why either is not what it should be. A plugin's
// entry points are thin calls into one of these; every call comes from the
// host's thread. Output is the plugin's engine: it has channel(), stop()
// and status().
#include "plugin_settings_file.h"
#include "plugin_status.h"

#include <QString>

#include <cstdint>
#include <exception>
#include <memory>

namespace brxplugin {

template<typename Output, typename Settings> class PluginInstance
{
public:
    // shortName begins every status line ("Network: ...").
    PluginInstance(QString shortName, const PluginSettingsFile<Settings> &file)
        : m_shortName(std::move(shortName)), m_file(file)
    {}

    // BRX_init: reads the settings file, then start(output, settings) makes
    // and starts the engine. When that throws, the plugin stays loaded and
    // its status says why.
    template<typename Start> void init(Start start)
    {
        m_startFailure.clear();
        try {
            m_output.reset(); // a second init without done starts afresh
            m_settings = m_file.load(m_file.path(), &m_settingsProblem);
            start(m_output, m_settings);
        } catch (const std::exception &e) {
            m_startFailure = QString::fromLocal8Bit(e.what());
        } catch (...) {
            m_startFailure = QStringLiteral("an unknown error");
        }
    }

    // BRX_getstatus: report(settingsProblem, engine's status) says how the
    // plugin is while its engine runs.
    template<typename Report> int32_t status(char *line, int32_t size, Report report) const
    {
        if (!m_output) {
            const QString why = QStringLiteral("%1: failing: could not start (%2)").arg(m_shortName, m_startFailure);
            return writeStatus({ReportState::Failing, why}, line, size);
        }
        return writeStatus(report(m_settingsProblem, m_output->status()), line, size);
    }

    // BRX_datain: to the engine while it runs.
    void channel(int32_t channel, uint8_t value)
    {
        if (m_output)
            m_output->channel(channel, value);
    }

    // Keeps settings that passed every check: saves them, then
    // apply(engine) when the engine runs. Nothing changes unless they were
    // saved. The error for the user, or empty.
    template<typename Apply> QString save(const Settings &settings, Apply apply)
    {
        QString error;
        if (!m_file.save(m_file.path(), settings, &error))
            return error;
        m_settings = settings;
        m_settingsProblem.clear();
        if (m_output)
            apply(*m_output);
        return {};
    }

    // BRX_done.
    void done()
    {
        if (m_output)
            m_output->stop();
        m_output.reset();
    }

    Output *output() const { return m_output.get(); }
    const Settings &settings() const { return m_settings; }

private:
    const QString m_shortName;
    const PluginSettingsFile<Settings> &m_file;
    std::unique_ptr<Output> m_output;
    Settings m_settings{};
    QString m_settingsProblem; // why the settings file was not used; empty when it was, or there is none
    QString m_startFailure;    // why the engine did not start; empty when it did
};

} // namespace brxplugin
