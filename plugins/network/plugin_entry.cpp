// SPDX-License-Identifier: GPL-3.0-or-later
// The exported entry points of BRX_Network: thin wrappers over the engine.
// Every call comes from the host's main thread; BRX_datain may arrive while
// BRX_about's dialog is open, which the engine allows.
#include "brx_plugin.h"
#include "config_dialog.h"
#include "network_output.h"
#include "plugin_dialog.h"
#include "plugin_instance.h"
#include "settings_file.h"
#include "status_report.h"

#include <memory>

namespace {

using brxnet::NetworkOutput;
using brxnet::NetworkSettings;

brxplugin::PluginInstance<NetworkOutput, NetworkSettings> g_plugin(QStringLiteral("Network"), brxnet::settingsFile());

QString saveAndApply(const NetworkSettings &s, std::optional<brxnet::Endpoint> endpoint)
{
    return g_plugin.save(s, [&](NetworkOutput &output) { output.apply(s, endpoint); });
}

brxnet::OutputStatus outputStatus()
{
    return g_plugin.output() ? g_plugin.output()->status() : brxnet::OutputStatus{};
}

} // namespace

BRX_API uint8_t BRX_CDECL BRX_getnch(void)
{
    return brxnet::kChannelCount;
}

BRX_API const char *BRX_CDECL BRX_getname(void)
{
    return "Network (sACN / Art-Net)";
}

BRX_API void BRX_CDECL BRX_init(void)
{
    g_plugin.init([](std::unique_ptr<NetworkOutput> &output, const NetworkSettings &settings) {
        output = std::make_unique<NetworkOutput>();
        output->apply(settings);
    });
}

BRX_API int32_t BRX_CDECL BRX_getstatus(char *line, int32_t size)
{
    return g_plugin.status(line, size, brxnet::reportStatus);
}

BRX_API void BRX_CDECL BRX_datain(int32_t channel, uint8_t value)
{
    g_plugin.channel(channel, value);
}

BRX_API void BRX_CDECL BRX_about(void)
{
    brxplugin::showPluginDialog<brxnet::ConfigDialog>(g_plugin.settings(), outputStatus, brxnet::resolveHost,
                                                      saveAndApply);
}

BRX_API void BRX_CDECL BRX_done(void)
{
    g_plugin.done();
}
