/* SPDX-License-Identifier: MIT */
/* BRX_Example: a console "rig" that prints channels 1 to 8 as one line per
 * playback tick, '#' for a lit lamp and '.' for a dark one. */
#include <stdio.h>
#include <string.h>

#include "brx_plugin.h"

#define LAMPS 8

static uint8_t frame[32];
static unsigned long lines; /* printed since BRX_init */

BRX_API uint8_t BRX_CDECL BRX_getnch(void)
{
    return LAMPS;
}

BRX_API const char *BRX_CDECL BRX_getname(void)
{
    return "Example console rig";  /* static: stays valid after the call */
}

BRX_API void BRX_CDECL BRX_init(void)
{
    memset(frame, 0, sizeof frame);  /* open your hardware here */
    lines = 0;
}

BRX_API void BRX_CDECL BRX_datain(int32_t channel, uint8_t value)
{
    if (channel < 1 || channel > 32)
        return;  /* the host makes no range test */
    frame[channel - 1] = value;
    if (channel == 32) {  /* the last call of every tick: output once */
        char line[LAMPS + 1];
        for (int i = 0; i < LAMPS; ++i)
            line[i] = frame[i] ? '#' : '.';
        line[LAMPS] = '\0';
        printf("%s\n", line);
        fflush(stdout);
        ++lines;
    }
}

/* Optional: one short line for the status bar, beginning with a short name,
 * and a state. Only reads what BRX_datain left: it must return at once. */
BRX_API int32_t BRX_CDECL BRX_getstatus(char *line, int32_t size)
{
    if (lines == 0) {
        snprintf(line, (size_t)size, "Example: waiting: no step played yet");
        return BRX_STATUS_WAITING;
    }
    snprintf(line, (size_t)size, "Example: %lu lines printed", lines);
    return BRX_STATUS_OK;
}

BRX_API void BRX_CDECL BRX_about(void)
{
    printf("Example console rig: channels 1 to %d, one line per tick.\n", LAMPS);
    fflush(stdout);
}

BRX_API void BRX_CDECL BRX_done(void)
{
    memset(frame, 0, sizeof frame);  /* switch everything off, close the hardware */
}
