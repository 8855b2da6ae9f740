#include "plugin_host.h"

#include "error.h"
#include "outside_text.h"
#include "plugin_library.h"

#include <brx_plugin.h>

#include <QByteArray>
#include <QDebug>
#include <array>
#include <exception>

namespace rivelta {

namespace {

struct Slot
{
    PluginLibrary library;
    QByteArray name;             // 8-bit characters, copied from BRX_getname
    uint8_t channelCount = 0;
};

std::array<Slot, kPluginSlots> g_slots;
int32_t g_count = 0;
PluginMessageHandler g_messageHandler;

// BRX_getnch is called as returning a whole 32-bit int, of which only the
// low 8 bits count: a plugin that returns an int of 300 declares 44 channels.
using GetnchAsInt = int32_t (*)();

#if defined(__clang__)
__attribute__((no_sanitize("function")))
#endif
uint8_t callGetnch(void *entry)
{
    return static_cast<uint8_t>(reinterpret_cast<GetnchAsInt>(entry)() & 0xFF);
}

template <typename Fn>
Fn entryPoint(const Slot &slot, const char *name)
{
    return reinterpret_cast<Fn>(slot.library.symbol(name));
}

// The slot, when it holds a plugin; null for -1, a slot past the count, or a
// slot whose library is gone.
Slot *slotInUse(int32_t slot)
{
    if (slot < 1 || slot > g_count)
        return nullptr;
    Slot &s = g_slots[slot - 1];
    return s.library.isLoaded() ? &s : nullptr;
}

void showMessage(const QString &text)
{
    if (g_messageHandler)
        g_messageHandler(text);
    else
        qWarning().noquote() << text;
}

constexpr const char *kEntryPoints[] = {"BRX_getnch", "BRX_getname", "BRX_init",
                                        "BRX_datain", "BRX_about", "BRX_done"};

// A library that exports an entry point's name as data would crash the first
// call to it, perhaps only at a playback tick long after the load.
bool entryPointsAreFunctions(const Slot &slot)
{
    for (const char *name : kEntryPoints)
        if (slot.library.exportsNonFunction(name))
            return false;
    return true;
}

// Runs the plugin's steps of a load; throws whatever an entry point throws.
bool initialiseSlot(Slot &slot)
{
    if (!entryPointsAreFunctions(slot))
        return false;
    void *getnch = slot.library.symbol("BRX_getnch");
    if (!getnch)
        return false;
    slot.channelCount = callGetnch(getnch);

    const auto getname = entryPoint<BRX_getname_fn>(slot, "BRX_getname");
    if (!getname)
        return false;
    const char *name = getname();
    slot.name = name ? QByteArray(name) : QByteArray();

    if (const auto init = entryPoint<BRX_init_fn>(slot, "BRX_init"))
        init();
    return true;
}

QString failureText(const Slot &slot, const char *entry, const QString &why)
{
    const QString who = slot.name.isEmpty()
        ? QStringLiteral("The output plugin")
        : QStringLiteral("The output plugin \"%1\"").arg(shownInBox(QString::fromLocal8Bit(slot.name)));
    return QStringLiteral("%1 failed in %2: %3").arg(who, QLatin1String(entry), shownInBox(why));
}

// Calls into a plugin and lets any failure reach the caller as an Error.
template <typename Call>
void callReporting(const Slot &slot, const char *entry, Call call)
{
    try {
        call();
    } catch (const Error &) {
        throw;
    } catch (const std::exception &e) {
        throw Error(failureText(slot, entry, QString::fromLocal8Bit(e.what())));
    } catch (...) {
        throw Error(failureText(slot, entry, QStringLiteral("an unknown exception")));
    }
}

} // namespace

void ResetPlugins()
{
    g_count = 0;
}

bool LoadPlugin(const QString &path)
{
    if (g_count >= kPluginSlots)
        return false;
    Slot &slot = g_slots[g_count];
    if (!slot.library.load(path))
        return false;
    bool loaded = false;
    try {
        loaded = initialiseSlot(slot);
    } catch (...) {
        // A plugin that throws during its load is refused like one that
        // lacks an entry point; the caller reports the failed load.
        loaded = false;
    }
    if (!loaded) {
        slot.library.unload();
        return false;
    }
    ++g_count;
    return true;
}

void FreePlugins()
{
    const int32_t n = g_count;
    // The table is empty from here on: a message box below runs a modal loop
    // in which a playback tick must not reach a plugin being freed.
    g_count = 0;
    for (int32_t i = 0; i < n; ++i) {
        Slot &slot = g_slots[i];
        bool failed = false;
        try {
            if (const auto done = entryPoint<BRX_done_fn>(slot, "BRX_done"))
                done();
            slot.library.unload();
        } catch (...) {
            failed = true;   // BRX_done failed: its library stays loaded
        }
        if (failed)
            showMessage(QStringLiteral("Error : Could not free BRX plugin: ")
                        + shownInBox(QString::fromLocal8Bit(slot.name)));
    }
}

void SendChannel(int32_t slot, int32_t channel, uint8_t value)
{
    const Slot *s = slotInUse(slot);
    if (!s)
        return;
    if (const auto datain = entryPoint<BRX_datain_fn>(*s, "BRX_datain"))
        callReporting(*s, "BRX_datain", [&] { datain(channel, value); });
}

void ShowPluginAbout(int32_t slot)
{
    const Slot *s = slotInUse(slot);
    if (!s)
        return;
    if (const auto about = entryPoint<BRX_about_fn>(*s, "BRX_about"))
        callReporting(*s, "BRX_about", [&] { about(); });
}

int32_t PluginCount()
{
    return g_count;
}

uint8_t PluginChannelCount(int32_t slot)
{
    const Slot *s = slotInUse(slot);
    return s ? s->channelCount : 0;
}

QString PluginName(int32_t slot)
{
    const Slot *s = slotInUse(slot);
    return s ? QString::fromLocal8Bit(s->name) : QString();
}

void SetPluginMessageHandler(PluginMessageHandler handler)
{
    g_messageHandler = std::move(handler);
}

} // namespace rivelta
