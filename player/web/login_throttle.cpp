// SPDX-License-Identifier: GPL-3.0-or-later
#include "login_throttle.h"

namespace rivelta::web {

namespace {

// Beyond this many addresses, the ones whose failures are all old go first;
// a flood from more addresses than that starts forgetting the oldest.
constexpr int kMaxAddresses = 4096;

} // namespace

std::chrono::seconds LoginThrottle::waitFor(const QString &peer, WebTime now) const
{
    const std::lock_guard lock(m_mutex);
    const auto found = m_failures.constFind(peer);
    if (found == m_failures.cend())
        return std::chrono::seconds(0);
    QList<WebTime> recent;
    for (WebTime t : *found)
        if (now - t < kThrottleWindow)
            recent << t;
    if (recent.size() < kWrongPasswordsAllowed)
        return std::chrono::seconds(0);
    // Free again once all but four of them have left the window.
    const WebTime freeAt = recent[recent.size() - kWrongPasswordsAllowed] + kThrottleWindow;
    return std::chrono::ceil<std::chrono::seconds>(freeAt - now);
}

void LoginThrottle::recordFailure(const QString &peer, WebTime now)
{
    const std::lock_guard lock(m_mutex);
    if (m_failures.size() >= kMaxAddresses && !m_failures.contains(peer)) {
        forgetOld(now);
        if (m_failures.size() >= kMaxAddresses)
            m_failures.erase(m_failures.begin());
    }
    QList<WebTime> &times = m_failures[peer];
    times.removeIf([now](WebTime t) { return now - t >= kThrottleWindow; });
    times << now;
}

void LoginThrottle::recordSuccess(const QString &peer)
{
    const std::lock_guard lock(m_mutex);
    m_failures.remove(peer);
}

void LoginThrottle::forgetOld(WebTime now)
{
    m_failures.removeIf([now](const auto &entry) { return now - entry.value().constLast() >= kThrottleWindow; });
}

} // namespace rivelta::web
