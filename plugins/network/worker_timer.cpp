// SPDX-License-Identifier: GPL-3.0-or-later
#include "worker_timer.h"

namespace brxnet {

// Releases the lock while waiting, so other threads can take it, and holds it again on return.
void SteadyWorkerTimer::wait(std::unique_lock<std::mutex> &lock, std::optional<TimePoint> deadline)
{
    if (deadline)
        m_wake.wait_until(lock, *deadline);
    else
        m_wake.wait(lock);
}

} // namespace brxnet
