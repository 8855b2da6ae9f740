// SPDX-License-Identifier: GPL-3.0-or-later
// A test output plugin that records every call made into it, one line per
// call, so a test can check what the host called, in which order, with which
// arguments. Compile definitions turn it into the misbehaving variants:
//   REC_NO_FILE            record in memory only (for the benchmark)
//   REC_NO_GETNAME, REC_NO_INIT, REC_NO_DATAIN, REC_NO_ABOUT, REC_NO_DONE
//                          leave that entry point out
//   REC_NULL_NAME          BRX_getname returns a null address
//   REC_WIDE_GETNCH        BRX_getnch returns a whole int (default 300)
//   REC_THROW_<ENTRY>      that entry point records its call, then throws
//                          std::runtime_error("<entry> refused")
//   REC_THROW_ODD          ...throws an int instead
//   REC_THROW_LONG         ...with a message of a megabyte
//   REC_DATA_GETNCH, REC_DATA_DATAIN
//                          export that name as data, not as a function
//   REC_CRASH_INIT         BRX_init records its call, then dies of SIGSEGV
//   REC_SLOW_DONE          BRX_done records its call, then takes 30 seconds
//   REC_NEEDS_HELPER       needs a helper library of its own (Windows checks)
//   REC_STATUS             exports BRX_getstatus (below)
//   REC_THROW_GETSTATUS    ...which throws
//   REC_STATUS_UNENDED     ...which fills the whole buffer, without a zero
//   REC_DATA_GETSTATUS     exports BRX_getstatus as data
//
// Environment, read when the library is loaded and again in BRX_getnch:
//   RIVELTA_RECORDER_LOG       file the lines are appended to (none: no file)
//   RIVELTA_RECORDER_CHANNELS  what BRX_getnch returns (default 8)
//   RIVELTA_RECORDER_NAME      what BRX_getname returns (default "Recorder")
//   RIVELTA_RECORDER_BLOCK_MS  the first BRX_datain after the load blocks this
//                              many milliseconds, once (default 0)
// and at every BRX_getstatus call:
//   RIVELTA_RECORDER_STATUS    file whose first line is "<code> <line>", what
//                              BRX_getstatus answers (none: 0 and "Recorder: ok")
//
// Lines: load, getnch, getname, init, "datain <channel> <value>", about,
// getstatus, done, unload ("load" and "unload" come from the library's own start-up and
// tear-down, so a test sees whether the library really went away).
#if defined(REC_WIDE_GETNCH) || defined(REC_DATA_GETNCH)
#define BRX_getnch BRX_getnch_declared_narrow
#endif
#ifdef REC_DATA_DATAIN
#define BRX_datain BRX_datain_declared_function
#endif
#ifdef REC_DATA_GETSTATUS
#define BRX_getstatus BRX_getstatus_declared_function
#endif
#include <brx_plugin.h>
#undef BRX_getnch
#undef BRX_datain
#undef BRX_getstatus

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <thread>

namespace {

char g_logPath[4096];
char g_name[256] = "Recorder";
long g_channels = 8;
long g_blockMs = 0;

// What the memory-only build keeps, so its calls do observable work.
volatile unsigned long g_calls;
#ifdef REC_NO_FILE
volatile unsigned char g_values[256];
#endif

void readSettings()
{
    const char *log = std::getenv("RIVELTA_RECORDER_LOG");
    std::snprintf(g_logPath, sizeof g_logPath, "%s", log ? log : "");
    const char *name = std::getenv("RIVELTA_RECORDER_NAME");
    std::snprintf(g_name, sizeof g_name, "%s", name ? name : "Recorder");
    const char *channels = std::getenv("RIVELTA_RECORDER_CHANNELS");
#ifdef REC_WIDE_GETNCH
    g_channels = channels ? std::strtol(channels, nullptr, 10) : 300;
#else
    g_channels = channels ? std::strtol(channels, nullptr, 10) : 8;
#endif
    const char *block = std::getenv("RIVELTA_RECORDER_BLOCK_MS");
    g_blockMs = block ? std::strtol(block, nullptr, 10) : 0;
}

void record(const char *line)
{
    g_calls = g_calls + 1;
#ifndef REC_NO_FILE
    if (!g_logPath[0])
        return;
    if (std::FILE *f = std::fopen(g_logPath, "a")) {
        std::fprintf(f, "%s\n", line);
        std::fclose(f);
    }
#else
    (void)line;
#endif
}

[[noreturn, maybe_unused]] void refuse(const char *entry)
{
#ifdef REC_THROW_ODD
    (void)entry;
    throw 42;
#elif defined(REC_THROW_LONG)
    throw std::runtime_error(std::string(entry) + " refused: " + std::string(1 << 20, 'x'));
#else
    char what[64];
    std::snprintf(what, sizeof what, "%s refused", entry);
    throw std::runtime_error(what);
#endif
}

#ifdef REC_NEEDS_HELPER
extern "C" int brx_helper_value(void);
#endif

struct LibraryLife
{
    LibraryLife()
    {
#ifdef REC_NEEDS_HELPER
        g_calls = g_calls + unsigned(brx_helper_value());
#endif
        readSettings();
        record("load");
    }
    ~LibraryLife()
    {
        record("unload");
    }
};
LibraryLife g_life;

} // namespace

#if defined(REC_DATA_GETNCH)
// Bytes where a function should be: calling them would crash.
extern "C" {
extern BRX_EXPORT const unsigned char BRX_getnch[16];
const unsigned char BRX_getnch[16] = {0xff, 0xff, 0xff, 0xff};
}
#elif defined(REC_WIDE_GETNCH)
extern "C" BRX_EXPORT int32_t BRX_CDECL BRX_getnch(void)
{
    readSettings();
    record("getnch");
    return static_cast<int32_t>(g_channels);
}
#else
BRX_API uint8_t BRX_CDECL BRX_getnch(void)
{
    readSettings();
    record("getnch");
#ifdef REC_THROW_GETNCH
    refuse("BRX_getnch");
#endif
    return static_cast<uint8_t>(g_channels);
}
#endif

#ifndef REC_NO_GETNAME
BRX_API const char *BRX_CDECL BRX_getname(void)
{
    record("getname");
#ifdef REC_THROW_GETNAME
    refuse("BRX_getname");
#endif
#ifdef REC_NULL_NAME
    return nullptr;
#else
    return g_name;
#endif
}
#endif

#ifndef REC_NO_INIT
BRX_API void BRX_CDECL BRX_init(void)
{
    record("init");
#ifdef REC_THROW_INIT
    refuse("BRX_init");
#endif
#ifdef REC_CRASH_INIT
    std::raise(SIGSEGV);
#endif
}
#endif

#if defined(REC_DATA_DATAIN)
extern "C" {
BRX_EXPORT unsigned char BRX_datain[16] = {0xff, 0xff, 0xff, 0xff};
}
#elif !defined(REC_NO_DATAIN)
BRX_API void BRX_CDECL BRX_datain(int32_t channel, uint8_t value)
{
#ifdef REC_NO_FILE
    g_calls = g_calls + 1;
    g_values[static_cast<uint8_t>(channel)] = value;
#else
    char line[64];
    std::snprintf(line, sizeof line, "datain %d %u", static_cast<int>(channel), static_cast<unsigned>(value));
    record(line);
    if (g_blockMs > 0) {
        const long ms = g_blockMs;
        g_blockMs = 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    }
#endif
#ifdef REC_THROW_DATAIN
    refuse("BRX_datain");
#endif
}
#endif

#ifndef REC_NO_ABOUT
BRX_API void BRX_CDECL BRX_about(void)
{
    record("about");
#ifdef REC_THROW_ABOUT
    refuse("BRX_about");
#endif
}
#endif

#if defined(REC_DATA_GETSTATUS)
extern "C" {
BRX_EXPORT unsigned char BRX_getstatus[16] = {0xff, 0xff, 0xff, 0xff};
}
#elif defined(REC_STATUS)
BRX_API int32_t BRX_CDECL BRX_getstatus(char *line, int32_t size)
{
    record("getstatus");
#ifdef REC_THROW_GETSTATUS
    refuse("BRX_getstatus");
#endif
#ifdef REC_STATUS_UNENDED
    std::memset(line, 'x', size_t(size));
    return 0;
#else
    int code = 0;
    char text[512] = "Recorder: ok";
    const char *path = std::getenv("RIVELTA_RECORDER_STATUS");
    if (std::FILE *f = path ? std::fopen(path, "r") : nullptr) {
        char first[600] = "";
        if (std::fgets(first, sizeof first, f)) {
            first[std::strcspn(first, "\n")] = '\0';
            char *rest = nullptr;
            code = int(std::strtol(first, &rest, 10));
            std::snprintf(text, sizeof text, "%s", *rest == ' ' ? rest + 1 : rest);
        }
        std::fclose(f);
    }
    std::snprintf(line, size_t(size), "%s", text);
    return code;
#endif
}
#endif

#ifndef REC_NO_DONE
BRX_API void BRX_CDECL BRX_done(void)
{
    record("done");
#ifdef REC_SLOW_DONE
    std::this_thread::sleep_for(std::chrono::seconds(30));
#endif
#ifdef REC_THROW_DONE
    refuse("BRX_done");
#endif
}
#endif
