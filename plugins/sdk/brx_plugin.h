/* SPDX-License-Identifier: MIT */
/*
 * brx_plugin.h - the interface of a Rivelta output plugin.
 *
 * An output plugin is a shared library (BRX_<name>.so on Linux, .dll on
 * Windows, .dylib on macOS) that exports the six entry points below by these
 * exact names, and may export a seventh, BRX_getstatus. Rivelta looks each
 * one up by name once, at load; only BRX_getnch and BRX_getname are
 * required, the others may be left out (their calls then do nothing).
 *
 * Every entry point uses the C calling convention (BRX_CDECL): a compiler
 * whose default is another one (MSVC's /Gz on 32-bit Windows) would
 * otherwise export decorated names such as _BRX_getnch@0 that the host
 * cannot find. Mark your definitions BRX_CDECL too.
 *
 * Every call comes from Rivelta's main thread, one at a time. A playback tick
 * can arrive while your own BRX_about dialog is still open (the dialog's event
 * loop delivers it), so BRX_datain must work during BRX_about.
 *
 * Life of a plugin:  load -> BRX_getnch -> BRX_getname -> BRX_init
 *                    -> BRX_getstatus
 *                    -> any number of BRX_datain / BRX_about / BRX_getstatus
 *                    -> BRX_done -> unload
 *
 * A C++ exception that leaves an entry point is caught by the host (a failed
 * load, a "could not free" message, or playback stopped), but a crash inside a
 * plugin (a bad pointer, an abort) takes the whole program down: the host
 * cannot catch it. See docs/plugins.md.
 */
#ifndef BRX_PLUGIN_H
#define BRX_PLUGIN_H

#include <stdint.h>

#if defined(_WIN32) || defined(__CYGWIN__)
#  define BRX_EXPORT __declspec(dllexport)
#  define BRX_CDECL __cdecl
#elif defined(__GNUC__) || defined(__clang__)
#  define BRX_EXPORT __attribute__((visibility("default")))
#  define BRX_CDECL
#else
#  define BRX_EXPORT
#  define BRX_CDECL
#endif

#ifdef __cplusplus
#  define BRX_API extern "C" BRX_EXPORT
#else
#  define BRX_API BRX_EXPORT
#endif

/* Required. Called once per load, first. Return how many channels the
 * plugin drives (0 to 255); only the low 8 bits of the result count. */
BRX_API uint8_t BRX_CDECL BRX_getnch(void);

/* Required. Called once per load, right after BRX_getnch. Return the
 * plugin's display name, a zero-terminated string of 8-bit characters that
 * stays yours; the host copies it before it makes any other call. NULL gives
 * an empty name. */
BRX_API const char *BRX_CDECL BRX_getname(void);

/* Optional. Called once per load, right after BRX_getname: open your
 * hardware here. Nothing is returned: if the hardware cannot be opened, stay
 * loaded, do nothing in BRX_datain, and say why in BRX_about. A load that
 * fails (an exception from here) unloads you without BRX_done. */
BRX_API void BRX_CDECL BRX_init(void);

/* Optional. Called for every channel of every playback tick, C calling
 * convention. channel counts from 1; value is a digit value 0 to 9 (0 or 1
 * for patterns drawn in the editor), only its low 8 bits are defined.
 *
 * In every tick the host sends channels 1 to your BRX_getnch count, then
 * channels 1 to 32, so:
 *  - channels up to 32 arrive even if you declared fewer: accept them;
 *  - channels 1 to min(count, 32) arrive twice per tick, with the same value;
 *  - channel 32 is always the last call of a tick: use it as the frame
 *    boundary and write your hardware once per tick, not once per call.
 * No range test is made by the host: ignore channels you do not drive. */
BRX_API void BRX_CDECL BRX_datain(int32_t channel, uint8_t value);

/* Optional. Called each time the user chooses Configure. Show your settings
 * or an about box here; the host waits until you return. */
BRX_API void BRX_CDECL BRX_about(void);

/* Optional. Called once, just before the plugin is unloaded: switch every
 * output off, stop any thread of your own and release the hardware. No call
 * reaches you after this returns. */
BRX_API void BRX_CDECL BRX_done(void);

/* What BRX_getstatus returns: how the output is doing. */
#define BRX_STATUS_OK 0             /* output goes where it should */
#define BRX_STATUS_NOT_CONFIGURED 1 /* nothing is sent until the user sets it up */
#define BRX_STATUS_WAITING 2        /* not yet: a device, a service or a name is awaited */
#define BRX_STATUS_FAILING 3        /* output fails or was refused; the line says why */

/* Optional. How the plugin is doing, for the user: write one short line of
 * UTF-8 text, zero-terminated, into line (size bytes, at least 2; the host
 * cuts a longer line) and return one of the BRX_STATUS_ values (any other
 * value counts as BRX_STATUS_FAILING). The line stands in the editor's status
 * bar in place of the plugin's name, so begin it with a short name:
 * "Network: not configured: nothing is sent". The player prints it when it
 * changes, and warns when it is not BRX_STATUS_OK at the start of a show.
 *
 * Called right after BRX_init, after each BRX_about, and about once a
 * second after that (the player: during a show), between two ticks and
 * possibly while BRX_about's dialog is open, as BRX_datain is. Return at
 * once, without waiting for your hardware or the network: keep the state
 * where BRX_datain and your own threads leave it, and only read it here.
 * An empty line shows the plugin's name. A plugin without BRX_getstatus is
 * shown by its name, as before. */
BRX_API int32_t BRX_CDECL BRX_getstatus(char *line, int32_t size);

/* The types the host uses to call the entry points. */
typedef uint8_t (BRX_CDECL *BRX_getnch_fn)(void);
typedef const char *(BRX_CDECL *BRX_getname_fn)(void);
typedef void (BRX_CDECL *BRX_init_fn)(void);
typedef void (BRX_CDECL *BRX_datain_fn)(int32_t channel, uint8_t value);
typedef void (BRX_CDECL *BRX_about_fn)(void);
typedef void (BRX_CDECL *BRX_done_fn)(void);
typedef int32_t (BRX_CDECL *BRX_getstatus_fn)(char *line, int32_t size);

#endif /* BRX_PLUGIN_H */
