// SPDX-License-Identifier: GPL-3.0-or-later
// The exported entry points of BRX_OLA: thin wrappers over the engine.
// Every call comes from the host's main thread; BRX_datain may arrive while
// BRX_about's dialog is open, which the engine allows.
#include "brx_plugin.h"
#include "config_dialog.h"
#include "ola_output.h"
#include "plugin_dialog.h"
#include "plugin_instance.h"
#include "settings_file.h"
#include "status_report.h"

#include <memory>

namespace {

using brxola::OlaOutput;
using brxola::OlaSettings;

brxplugin::PluginInstance<OlaOutput, OlaSettings> g_plugin(QStringLiteral("OLA"), brxola::settingsFile());

QString saveAndApply(const OlaSettings &s)
{
    return g_plugin.save(s, [&](OlaOutput &output) { output.apply(s); });
}

brxola::OutputStatus outputStatus()
{
    return g_plugin.output() ? g_plugin.output()->status() : brxola::OutputStatus{{}, g_plugin.settings()};
}

void requestUniverses()
{
    if (OlaOutput *output = g_plugin.output())
        output->requestUniverses();
}

} // namespace

BRX_API uint8_t BRX_CDECL BRX_getnch(void)
{
    return brxola::kChannelCount;
}

BRX_API const char *BRX_CDECL BRX_getname(void)
{
    return "OLA (olad)";
}

BRX_API void BRX_CDECL BRX_init(void)
{
    // olad need not run: the engine connects in the background.
    g_plugin.init([](std::unique_ptr<OlaOutput> &output, const OlaSettings &settings) {
        output = std::make_unique<OlaOutput>(settings);
    });
}

BRX_API int32_t BRX_CDECL BRX_getstatus(char *line, int32_t size)
{
    return g_plugin.status(line, size, brxola::reportStatus);
}

BRX_API void BRX_CDECL BRX_datain(int32_t channel, uint8_t value)
{
    g_plugin.channel(channel, value);
}

BRX_API void BRX_CDECL BRX_about(void)
{
    brxplugin::showPluginDialog<brxola::ConfigDialog>(g_plugin.settings(), outputStatus, requestUniverses,
                                                      saveAndApply);
}

BRX_API void BRX_CDECL BRX_done(void)
{
    g_plugin.done();
}
