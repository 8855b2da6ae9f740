// SPDX-License-Identifier: GPL-3.0-or-later
#include "busy_wait.h"

namespace parport {

// Counts a volatile copy of `loops` down to zero. Zero loops return at once.
void busyWait(uint32_t loops)
{
    volatile uint32_t remaining = loops;
    while (remaining > 0) {
        const uint32_t left = remaining;
        remaining = left - 1;
    }
}

} // namespace parport
