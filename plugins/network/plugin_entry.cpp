// SPDX-License-Identifier: GPL-3.0-or-later
// The exported entry points of BRX_Network: thin wrappers over the engine.
// Every call comes from the host's main thread; BRX_datain may arrive while
// BRX_about's dialog is open, which the engine allows.
#include "brx_plugin.h"
#include "config_dialog.h"
#include "dialog_thread.h"
#include "network_output.h"
#include "settings_file.h"
#include "status_report.h"

#include <QApplication>
#include <cstdio>
#include <exception>
#include <memory>

namespace {

std::unique_ptr<brxnet::NetworkOutput> g_output;
brxnet::NetworkSettings g_settings;
QString g_settingsProblem; // why the settings file was not used; empty when it was, or there is none
QString g_startFailure;    // why the engine did not start; empty when it did

QString saveAndApply(const brxnet::NetworkSettings &s, std::optional<brxnet::Endpoint> endpoint)
{
    QString error;
    if (!brxnet::SaveSettings(brxnet::SettingsFilePath(), s, &error))
        return error; // nothing changes unless it is kept
    g_settings = s;
    g_settingsProblem.clear();
    if (g_output)
        g_output->apply(s, endpoint);
    return {};
}

} // namespace

BRX_API uint8_t BRX_CDECL BRX_getnch(void) { return brxnet::kChannelCount; }

BRX_API const char *BRX_CDECL BRX_getname(void) { return "Network (sACN / Art-Net)"; }

BRX_API void BRX_CDECL BRX_init(void)
{
    g_startFailure.clear();
    try {
        g_output.reset(); // a second init without done starts afresh
        g_settings = brxnet::LoadSettings(brxnet::SettingsFilePath(), &g_settingsProblem);
        g_output = std::make_unique<brxnet::NetworkOutput>();
        g_output->apply(g_settings);
    } catch (const std::exception &e) {
        // Stay loaded; BRX_getstatus and BRX_about show the state.
        g_startFailure = QString::fromLocal8Bit(e.what());
    } catch (...) {
        g_startFailure = QStringLiteral("an unknown error");
    }
}

BRX_API int32_t BRX_CDECL BRX_getstatus(char *line, int32_t size)
{
    brxnet::StatusReport report;
    if (!g_output) {
        report = {brxnet::ReportState::Failing,
                  QStringLiteral("Network: failing: could not start (%1)").arg(g_startFailure)};
    } else {
        report = brxnet::ReportStatus(g_settingsProblem, g_output->status());
    }
    if (line && size > 0)
        std::snprintf(line, size_t(size), "%s", report.line.toUtf8().constData());
    return int32_t(report.state);
}

BRX_API void BRX_CDECL BRX_datain(int32_t channel, uint8_t value)
{
    if (g_output)
        g_output->channel(channel, value);
}

BRX_API void BRX_CDECL BRX_about(void)
{
    if (!brxplugin::canShowDialogs())
        return;
    brxnet::ConfigDialog dialog(
        g_settings,
        [] { return g_output ? g_output->status() : brxnet::OutputStatus{}; },
        brxnet::ResolveHost, saveAndApply, QApplication::activeWindow());
    dialog.exec();
}

BRX_API void BRX_CDECL BRX_done(void)
{
    if (g_output)
        g_output->stop();
    g_output.reset();
}
