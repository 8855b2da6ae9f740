// SPDX-License-Identifier: GPL-3.0-or-later
// The exported entry points of BRX_OLA: thin wrappers over the engine.
// Every call comes from the host's main thread; BRX_datain may arrive while
// BRX_about's dialog is open, which the engine allows.
#include "brx_plugin.h"
#include "config_dialog.h"
#include "dialog_thread.h"
#include "ola_output.h"
#include "settings_file.h"

#include <QApplication>
#include <memory>

namespace {

std::unique_ptr<brxola::OlaOutput> g_output;
brxola::OlaSettings g_settings;

QString saveAndApply(const brxola::OlaSettings &s)
{
    QString error;
    if (!brxola::SaveSettings(brxola::SettingsFilePath(), s, &error))
        return error; // nothing changes unless it is kept
    g_settings = s;
    if (g_output)
        g_output->apply(s);
    return {};
}

} // namespace

BRX_API uint8_t BRX_CDECL BRX_getnch(void) { return brxola::kChannelCount; }

BRX_API const char *BRX_CDECL BRX_getname(void) { return "OLA (olad)"; }

BRX_API void BRX_CDECL BRX_init(void)
{
    try {
        g_output.reset(); // a second init without done starts afresh
        g_settings = brxola::LoadSettings(brxola::SettingsFilePath());
        // olad need not run: the engine connects in the background.
        g_output = std::make_unique<brxola::OlaOutput>(g_settings);
    } catch (...) {
        // Stay loaded and silent; BRX_about shows the state.
    }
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
    brxola::ConfigDialog dialog(
        g_settings,
        [] { return g_output ? g_output->status() : brxola::OutputStatus{{}, g_settings}; },
        [] {
            if (g_output)
                g_output->requestUniverses();
        },
        saveAndApply, QApplication::activeWindow());
    dialog.exec();
}

BRX_API void BRX_CDECL BRX_done(void)
{
    if (g_output)
        g_output->stop();
    g_output.reset();
}
