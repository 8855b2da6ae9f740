// SPDX-License-Identifier: GPL-3.0-or-later
#include "plugin_host.h"

#include "error.h"
#include "outside_text.h"
#include "plugin_library.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <exception>
#include <filesystem>
#include <utility>

namespace rivelta {

namespace {

// BRX_getnch is called as returning a whole 32-bit int, of which only the
// low 8 bits count: a plugin that returns an int of 300 declares 44 channels.
using GetnchAsInt = int32_t(BRX_CDECL *)();

#if defined(__clang__)
__attribute__((no_sanitize("function")))
#endif
uint8_t
callGetnch(void *entry)
{
    return static_cast<uint8_t>(reinterpret_cast<GetnchAsInt>(entry)() & 0xFF);
}

template<typename Fn> Fn entryPoint(const PluginLibrary &library, const char *name)
{
    return reinterpret_cast<Fn>(library.symbol(name));
}

QString failureText(const QByteArray &plugin, const char *entry, const QString &why)
{
    const QString who = plugin.isEmpty()
        ? QStringLiteral("The output plugin")
        : QStringLiteral("The output plugin \"%1\"").arg(shownInBox(QString::fromLocal8Bit(plugin)));
    return QStringLiteral("%1 failed in %2: %3").arg(who, QLatin1String(entry), shownInBox(why));
}

// Calls into a plugin and lets any failure reach the caller as an Error.
template<typename Call> void callReporting(const QByteArray &plugin, const char *entry, Call call)
{
    try {
        call();
    } catch (const Error &) {
        throw;
    } catch (const std::exception &e) {
        throw Error(failureText(plugin, entry, QString::fromLocal8Bit(e.what())));
    } catch (...) {
        throw Error(failureText(plugin, entry, QStringLiteral("an unknown exception")));
    }
}

constexpr const char *kEntryPoints[] = {"BRX_getnch", "BRX_getname", "BRX_init",     "BRX_datain",
                                        "BRX_about",  "BRX_done",    "BRX_getstatus"};

// Room for the plugin's status line: more than a status bar shows.
constexpr int32_t kStatusLineBytes = 256;

// A library that exports an entry point's name as data would crash the first
// call to it, perhaps only at a playback tick long after the load. The
// reason for the first such name; empty when there is none.
QString nonFunctionExport(const PluginLibrary &library)
{
    for (const char *name : kEntryPoints)
        if (library.exportsNonFunction(name))
            return QStringLiteral("%1 is exported as data, not as a function").arg(QLatin1String(name));
    return {};
}

QString missingExport(const char *name)
{
    return QStringLiteral("The library does not export %1").arg(QLatin1String(name));
}

// The path as the system's loader takes it: UTF-16 on Windows, the file
// system's own bytes elsewhere.
std::filesystem::path loaderPath(const QString &path)
{
#ifdef _WIN32
    return std::filesystem::path(path.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
}

QString loaderError(const std::string &text)
{
#ifdef _WIN32
    return QString::fromStdString(text); // the loader's text is UTF-8 there
#else
    return QString::fromLocal8Bit(text.data(), qsizetype(text.size()));
#endif
}

} // namespace

PluginHost::~PluginHost()
{
    // Whoever installed the handler may be gone by now.
    m_messageHandler = {};
    freeAll();
}

// What a loaded library lacks to be a plugin; empty when nothing.
QString PluginHost::libraryError(const PluginLibrary &library)
{
    if (QString why = nonFunctionExport(library); !why.isEmpty())
        return why;
    for (const char *required : {"BRX_getnch", "BRX_getname"})
        if (!library.symbol(required))
            return missingExport(required);
    return {};
}

QString PluginHost::checkLibrary(const QString &path)
{
    PluginLibrary library;
    if (!library.load(loaderPath(path)))
        return loaderError(library.errorString());
    QString why = libraryError(library);
    library.unload();
    return why;
}

// Runs the plugin's steps of a load. Empty on success, else why it failed;
// an entry point's exception reaches the caller as rivelta::Error.
QString PluginHost::initialiseSlot(Slot &slot)
{
    if (QString why = nonFunctionExport(slot.library); !why.isEmpty())
        return why;
    void *getnch = slot.library.symbol("BRX_getnch");
    if (!getnch)
        return missingExport("BRX_getnch");
    callReporting({}, "BRX_getnch", [&] { slot.channelCount = callGetnch(getnch); });

    const auto getname = entryPoint<BRX_getname_fn>(slot.library, "BRX_getname");
    if (!getname)
        return missingExport("BRX_getname");
    const char *name = nullptr;
    callReporting({}, "BRX_getname", [&] { name = getname(); });
    slot.name = name ? QByteArray(name) : QByteArray();

    if (const auto init = entryPoint<BRX_init_fn>(slot.library, "BRX_init"))
        callReporting(slot.name, "BRX_init", [&] { init(); });

    slot.datain = entryPoint<BRX_datain_fn>(slot.library, "BRX_datain");
    slot.about = entryPoint<BRX_about_fn>(slot.library, "BRX_about");
    slot.done = entryPoint<BRX_done_fn>(slot.library, "BRX_done");
    slot.getstatus = entryPoint<BRX_getstatus_fn>(slot.library, "BRX_getstatus");
    return {};
}

bool PluginHost::load(const QString &path)
{
    m_loadError.clear();
    if (m_count >= kPluginSlots) {
        m_loadError = QStringLiteral("All %1 plugin slots are in use").arg(kPluginSlots);
        return false;
    }
    Slot &slot = m_slots[size_t(m_count)];
    slot = Slot{};
    slot.path = path;
    if (!slot.library.load(loaderPath(path))) {
        m_loadError = loaderError(slot.library.errorString());
        return false;
    }
    try {
        // A plugin that throws during its load is refused like one that
        // lacks an entry point; the caller reports the failed load.
        m_loadError = initialiseSlot(slot);
    } catch (const Error &e) {
        m_loadError = e.message();
    }
    if (!m_loadError.isEmpty()) {
        slot.library.unload();
        return false;
    }
    ++m_count;
    readStatus(m_count);
    return true;
}

void PluginHost::freeAll()
{
    const int32_t n = m_count;
    // The table is empty from here on: a message box below runs a modal loop
    // in which a playback tick must not reach a plugin being freed.
    m_count = 0;
    for (int32_t i = 0; i < n; ++i) {
        Slot &slot = m_slots[size_t(i)];
        bool failed = false;
        try {
            if (slot.done)
                slot.done();
            slot.library.unload();
        } catch (...) {
            failed = true; // BRX_done failed: its library stays loaded
        }
        if (failed)
            showMessage(QStringLiteral("Error : Could not free BRX plugin: ")
                        + shownInBox(QString::fromLocal8Bit(slot.name)));
    }
}

void PluginHost::sendChannel(int32_t slot, int32_t channel, uint8_t value) const
{
    const Slot *s = slotInUse(slot);
    if (s && s->datain)
        callReporting(s->name, "BRX_datain", [&] { s->datain(channel, value); });
}

void PluginHost::sendFrame(const OutputFrame &frame)
{
    const Slot *s = slotInUse(kOutputSlot);
    if (!s)
        return;
    for (int c = 1; c <= s->channelCount; ++c)
        sendChannel(kOutputSlot, c, frame.value(c));
    for (int c = 1; c <= kChannels; ++c)
        sendChannel(kOutputSlot, c, frame.value(c));
}

void PluginHost::showAbout(int32_t slot) const
{
    const Slot *s = slotInUse(slot);
    if (s && s->about)
        callReporting(s->name, "BRX_about", [&] { s->about(); });
}

PluginStatus PluginHost::readStatus(int32_t slot)
{
    Slot *s = slotInUse(slot);
    if (!s || !s->getstatus)
        return {};
    char line[kStatusLineBytes] = {};
    try {
        int32_t code = BRX_STATUS_FAILING;
        callReporting(s->name, "BRX_getstatus", [&] { code = s->getstatus(line, kStatusLineBytes); });
        line[kStatusLineBytes - 1] = '\0'; // a plugin that wrote to the end
        s->status = pluginStatusFrom(code, line, kStatusLineBytes);
    } catch (const Error &e) {
        s->status = PluginStatus{true, PluginState::Failing, shownInBox(e.message())};
    }
    return s->status;
}

PluginStatus PluginHost::status(int32_t slot) const
{
    const Slot *s = slotInUse(slot);
    return s ? s->status : PluginStatus{};
}

uint8_t PluginHost::channelCount(int32_t slot) const
{
    const Slot *s = slotInUse(slot);
    return s ? s->channelCount : 0;
}

QString PluginHost::name(int32_t slot) const
{
    const Slot *s = slotInUse(slot);
    return s ? QString::fromLocal8Bit(s->name) : QString();
}

QString PluginHost::path(int32_t slot) const
{
    const Slot *s = slotInUse(slot);
    return s ? s->path : QString();
}

QString PluginHost::shownName(int32_t slot) const
{
    const Slot *s = slotInUse(slot);
    if (!s)
        return {};
    return s->name.isEmpty() ? QFileInfo(s->path).fileName() : QString::fromLocal8Bit(s->name);
}

// The slot, when it holds a plugin; null for -1, a slot past the count, or a
// slot whose library is gone.
const PluginHost::Slot *PluginHost::slotInUse(int32_t slot) const
{
    if (slot < 1 || slot > m_count)
        return nullptr;
    const Slot &s = m_slots[size_t(slot - 1)];
    return s.library.isLoaded() ? &s : nullptr;
}

PluginHost::Slot *PluginHost::slotInUse(int32_t slot)
{
    return const_cast<Slot *>(std::as_const(*this).slotInUse(slot));
}

void PluginHost::showMessage(const QString &text) const
{
    if (m_messageHandler)
        m_messageHandler(text);
    else
        qWarning().noquote() << text;
}

} // namespace rivelta
