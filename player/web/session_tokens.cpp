// SPDX-License-Identifier: GPL-3.0-or-later
#include "session_tokens.h"

#include "random_bytes.h"

#include <QCryptographicHash>

#include <algorithm>

namespace rivelta::web {

namespace {

// Issues random session tokens and checks them until they expire, storing each token's SHA-256
// hash with its expiry time and not the token itself. issue() drops expired entries, makes room
// and inserts, all under one lock. isValid() hashes the token it is given and looks that up.
constexpr int kTokenBytes = 32;

QByteArray hashOf(const QByteArray &token)
{
    return QCryptographicHash::hash(token, QCryptographicHash::Sha256);
}

} // namespace

QByteArray SessionTokens::issue(WebTime now)
{
    const QByteArray token =
        randomBytes(kTokenBytes).toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    const std::lock_guard lock(m_mutex);
    dropExpired(now);
    if (m_expiryByHash.size() >= kMaxSessions) {
        // The iterators yield the expiry times, so the session closest to its end makes way for
        // the new one.
        const auto soonest = std::min_element(m_expiryByHash.cbegin(), m_expiryByHash.cend());
        m_expiryByHash.erase(soonest);
    }
    m_expiryByHash.insert(hashOf(token), now + kSessionLifetime);
    return token;
}

bool SessionTokens::isValid(const QByteArray &token, WebTime now) const
{
    if (token.isEmpty())
        return false;
    const QByteArray hash = hashOf(token);
    const std::lock_guard lock(m_mutex);
    const auto found = m_expiryByHash.constFind(hash);
    return found != m_expiryByHash.cend() && now < *found;
}

int SessionTokens::count() const
{
    const std::lock_guard lock(m_mutex);
    return int(m_expiryByHash.size());
}

// Takes no lock itself; issue() calls it with m_mutex held.
void SessionTokens::dropExpired(WebTime now)
{
    m_expiryByHash.removeIf([now](const auto &entry) { return entry.value() <= now; });
}

} // namespace rivelta::web
