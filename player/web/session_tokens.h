// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The session tokens that /api/login hands out: 32 bytes from the system's
// random source, valid for a fixed time. Only a SHA-256 of each token is
// kept, so a token is looked up by its hash and never compared byte by
// byte. Safe to use from any thread.
#include "web_time.h"

#include <QByteArray>
#include <QHash>

#include <mutex>

namespace rivelta::web {

inline constexpr std::chrono::hours kSessionLifetime{12};
// The oldest sessions give way beyond this many.
inline constexpr int kMaxSessions = 64;

class SessionTokens
{
public:
    // A new token (43 characters of base64url), valid from now on.
    QByteArray issue(WebTime now);
    // True for a token issued here that has not expired by now.
    bool isValid(const QByteArray &token, WebTime now) const;
    int count() const;

private:
    void dropExpired(WebTime now);

    mutable std::mutex m_mutex;
    QHash<QByteArray, WebTime> m_expiryByHash;
};

} // namespace rivelta::web
