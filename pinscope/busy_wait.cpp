/*
 * Counts a volatile copy down; zero or a negative count returns at once.
 */
#include "busy_wait.h"

void busyWait(int iterations)
{
    volatile int remaining = iterations;
    while (remaining > 0) {
        const int left = remaining;
        remaining = left - 1;
    }
}
