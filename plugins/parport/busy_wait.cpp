#include "busy_wait.h"

namespace parport {

void busyWait(uint32_t loops)
{
    // Every iteration stores to a volatile, so none of them may be dropped.
    volatile uint32_t sink = 0;
    for (uint32_t i = 0; i < loops; ++i)
        sink = i;
    (void)sink;
}

} // namespace parport
