// SPDX-License-Identifier: GPL-3.0-or-later
// BRX_Parport: the output plugin for parallel-port rigs. The entry points only
// hand over to ParportPlugin; see brx_plugin.h for when each is called.
#include "about_dialog.h"
#include "parport_plugin.h"

#include "brx_plugin.h"

namespace {

brxparport::ParportPlugin &plugin()
{
    // Lives until the library is unloaded; every load starts it afresh in BRX_init.
    static brxparport::ParportPlugin instance(brxparport::PortBackends::system());
    return instance;
}

} // namespace

BRX_API uint8_t BRX_CDECL BRX_getnch(void)
{
    return brxparport::kChannels;
}

BRX_API const char *BRX_CDECL BRX_getname(void)
{
    return "Parallel port rig (TRIAC / Marlex)";
}

BRX_API void BRX_CDECL BRX_init(void)
{
    // Looked up at every load: the config folder follows the host's environment.
    plugin().init(brxparport::defaultSettingsPath());
}

BRX_API void BRX_CDECL BRX_datain(int32_t channel, uint8_t value)
{
    plugin().datain(channel, value);
}

BRX_API void BRX_CDECL BRX_about(void)
{
    brxparport::showAboutDialog(plugin());
}

BRX_API void BRX_CDECL BRX_done(void)
{
    plugin().done();
}
