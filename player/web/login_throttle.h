// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Slows password guessing: after five wrong passwords within a minute from
// one address, that address is told to wait until the oldest of them is a
// minute old, and its password is not even tried meanwhile. Safe to use
// from any thread; it remembers a bounded number of addresses.
#include "web_time.h"

#include <QHash>
#include <QList>
#include <QString>

#include <mutex>

namespace rivelta::web {

inline constexpr int kWrongPasswordsAllowed = 5;
inline constexpr std::chrono::seconds kThrottleWindow{60};

class LoginThrottle
{
public:
    // Zero when peer may try now, else how long it must wait.
    std::chrono::seconds waitFor(const QString &peer, WebTime now) const;
    void recordFailure(const QString &peer, WebTime now);
    void recordSuccess(const QString &peer);

private:
    void forgetOld(WebTime now);

    mutable std::mutex m_mutex;
    QHash<QString, QList<WebTime>> m_failures; // per address, oldest first, within the window
};

} // namespace rivelta::web
