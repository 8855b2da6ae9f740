// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The output plugin host: a table of up to 32 loaded output plugins and the
// calls into their entry points (see brx_plugin.h). Each host owns its table:
// the main window owns one, a test or a player without a window its own.
//
// Slots are numbered 1 to 32; the slots in use are always 1 to count().
// Every call runs on the thread that owns the host; nothing here takes a lock.
#include "frame_sink.h"
#include "plugin_library.h"
#include "plugin_status.h"

#include <brx_plugin.h>

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>

namespace rivelta {

inline constexpr int32_t kPluginSlots = 32;
inline constexpr int32_t kNoPluginSlot = -1;

class PluginHost final : public FrameSink
{
public:
    // Where freeAll()'s messages go.
    using MessageHandler = std::function<void(const QString &text)>;

    // An empty table.
    PluginHost() = default;
    // Frees what is still loaded; its messages go to the log.
    ~PluginHost() override;
    PluginHost(const PluginHost &) = delete;
    PluginHost &operator=(const PluginHost &) = delete;

    // Loads the library at path into slot count() + 1, then calls
    // BRX_getnch, BRX_getname and BRX_init, and looks up the other entry
    // points once: the library cannot change while it is loaded. True on
    // success, once its status is read (readStatus). On any failure,
    // including a C++ exception thrown by one of those entry points, the
    // library is unloaded again, the count stays, and false is returned: the
    // caller decides what the user sees, and loadError() says why. False too
    // when the table is full.
    bool load(const QString &path);
    // Why the last load() failed: the system loader's own words, or what the
    // library lacked or threw. Empty after a load that succeeded.
    QString loadError() const { return m_loadError; }

    // Whether the file at path could be a plugin at all, without a call into
    // it and without touching the table: the library loads, and exports
    // BRX_getnch and BRX_getname as functions and no entry point as data.
    // Empty when it could; else why not, in load()'s words. The library is
    // unloaded again (its own start-up and tear-down code does run).
    static QString checkLibrary(const QString &path);

    // For every slot in use: BRX_done, then unload. A failure shows
    // "Error : Could not free BRX plugin: <name>" through the message handler
    // and the next slot is still freed (a slot whose BRX_done failed stays
    // loaded). The table is empty before the first BRX_done is called.
    void freeAll();

    // Hands one channel value to the slot's BRX_datain. Does nothing for
    // slot -1, an empty slot, or a plugin without BRX_datain. An exception
    // thrown by the plugin reaches the caller as rivelta::Error.
    void sendChannel(int32_t slot, int32_t channel, uint8_t value) const;

    // A step's frame to the plugin in the output slot, in two passes: its
    // own channels 1..N, then the grid's 1..32 (so channels up to both
    // counts get their value twice). Nothing goes out with no plugin loaded.
    // An exception thrown by the plugin reaches the caller as rivelta::Error.
    void sendFrame(const OutputFrame &frame) override;

    // Calls the slot's BRX_about and waits for it; does nothing when there is
    // none. An exception thrown by the plugin reaches the caller as
    // rivelta::Error.
    void showAbout(int32_t slot) const;

    // Calls the slot's BRX_getstatus, keeps what it says and returns it. A
    // plugin without one, an empty slot or slot -1 gives an unreported
    // status. Never throws: an exception thrown by the plugin becomes a
    // Failing status that says so.
    PluginStatus readStatus(int32_t slot);
    // What the slot's plugin said at the last readStatus.
    PluginStatus status(int32_t slot) const;

    int32_t count() const { return m_count; }
    // The channel count the slot's plugin declared (low 8 bits of
    // BRX_getnch); 0 for a slot not in use.
    uint8_t channelCount(int32_t slot) const;
    // The slot's display name; empty for a slot not in use.
    QString name(int32_t slot) const;
    // The path the slot's plugin was loaded from; empty for a slot not in use.
    QString path(int32_t slot) const;
    // What names the slot's plugin to the user: its display name, or its
    // file's name when it gave none; empty for a slot not in use.
    QString shownName(int32_t slot) const;

    // The window installs a plain box (caption "Rivelta", no icon, OK);
    // until then, and after an empty handler, messages go to the log.
    void setMessageHandler(MessageHandler handler) { m_messageHandler = std::move(handler); }

private:
    struct Slot
    {
        PluginLibrary library;
        QString path;
        QByteArray name; // 8-bit characters, copied from BRX_getname
        uint8_t channelCount = 0;
        BRX_datain_fn datain = nullptr;
        BRX_about_fn about = nullptr;
        BRX_done_fn done = nullptr;
        BRX_getstatus_fn getstatus = nullptr;
        PluginStatus status;
    };

    static QString initialiseSlot(Slot &slot);
    static QString libraryError(const PluginLibrary &library);
    const Slot *slotInUse(int32_t slot) const;
    Slot *slotInUse(int32_t slot);
    void showMessage(const QString &text) const;

    std::array<Slot, kPluginSlots> m_slots;
    int32_t m_count = 0;
    QString m_loadError;
    MessageHandler m_messageHandler;
};

} // namespace rivelta
