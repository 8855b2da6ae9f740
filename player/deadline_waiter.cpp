// SPDX-License-Identifier: GPL-3.0-or-later
#include "deadline_waiter.h"

#include <cerrno>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/timerfd.h>
#include <unistd.h>

namespace rivelta {

namespace {

timespec timespecOf(DeadlineWaiter::TimePoint t)
{
    // steady_clock is CLOCK_MONOTONIC on Linux, the timer's clock.
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
    return timespec{time_t(ns / 1'000'000'000), long(ns % 1'000'000'000)};
}

} // namespace

DeadlineWaiter::DeadlineWaiter(int stopFd) : m_stopFd(stopFd)
{
    m_timerFd = timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC);
    // The default slack (50 us) would be added to every wait of this
    // thread; 1 ns is the least.
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
}

DeadlineWaiter::~DeadlineWaiter()
{
    if (m_timerFd >= 0)
        close(m_timerFd);
}

DeadlineWaiter::Wake DeadlineWaiter::waitUntil(TimePoint deadline)
{
    itimerspec alarm{};
    alarm.it_value = timespecOf(deadline);
    // A deadline at or before the clock's zero would disarm the timer.
    if (alarm.it_value.tv_sec == 0 && alarm.it_value.tv_nsec == 0)
        alarm.it_value.tv_nsec = 1;
    timerfd_settime(m_timerFd, TFD_TIMER_ABSTIME, &alarm, nullptr);
    pollfd fds[2] = {{m_stopFd, POLLIN, 0}, {m_timerFd, POLLIN, 0}};
    for (;;) {
        const int n = poll(fds, 2, -1);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 || (fds[0].revents & (POLLIN | POLLHUP | POLLERR)))
            return Wake::Stop;
        if (fds[1].revents & POLLIN) {
            uint64_t expirations = 0;
            [[maybe_unused]] const ssize_t r = read(m_timerFd, &expirations, sizeof expirations);
            return Wake::Deadline;
        }
    }
}

} // namespace rivelta
