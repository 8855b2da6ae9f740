#pragma once
// The output plugin host: a module-level table of up to 32 loaded output
// plugins and the calls into their entry points (see brx_plugin.h).
//
// Slots are numbered 1 to 32; the slots in use are always 1 to PluginCount().
// Every function runs on the main thread; nothing here takes a lock.
#include <QString>
#include <cstdint>
#include <functional>

namespace rivelta {

inline constexpr int32_t kPluginSlots = 32;
inline constexpr int32_t kNoPluginSlot = -1;

// Empties the table without unloading anything. Called once, first.
void ResetPlugins();

// Loads the library at path into slot PluginCount() + 1, then calls
// BRX_getnch, BRX_getname and BRX_init. True on success. On any failure,
// including a C++ exception thrown by one of those entry points, the library
// is unloaded again, the count stays, and false is returned: the caller
// decides what the user sees. The table must not be full.
bool LoadPlugin(const QString &path);

// For every slot in use: BRX_done, then unload. A failure shows
// "Error : Could not free BRX plugin: <name>" through the message handler and
// the next slot is still freed (a slot whose BRX_done failed stays loaded).
// The table is empty afterwards.
void FreePlugins();

// Hands one channel value to the slot's BRX_datain. Does nothing for slot -1,
// an empty slot, or a plugin without BRX_datain. An exception thrown by the
// plugin reaches the caller as rivelta::Error.
void SendChannel(int32_t slot, int32_t channel, uint8_t value);

// Calls the slot's BRX_about and waits for it; does nothing when there is
// none. An exception thrown by the plugin reaches the caller as rivelta::Error.
void ShowPluginAbout(int32_t slot);

int32_t PluginCount();
// The channel count the slot's plugin declared (low 8 bits of BRX_getnch);
// 0 for a slot not in use.
uint8_t PluginChannelCount(int32_t slot);
// The slot's display name; empty for a slot not in use.
QString PluginName(int32_t slot);

// Where FreePlugins' messages go. The window installs a plain box (caption
// "Rivelta", no icon, OK); until then they go to the log. An empty handler
// restores that default.
using PluginMessageHandler = std::function<void(const QString &text)>;
void SetPluginMessageHandler(PluginMessageHandler handler);

} // namespace rivelta
