// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The web password as it is stored: never the password, only a salted
// PBKDF2-HMAC-SHA256 of it, written "pbkdf2-sha256$ITERATIONS$SALT$HASH"
// (salt and hash in base64), so the count can grow without breaking old
// settings.
#include <QByteArray>
#include <QString>

namespace rivelta::web {

// OWASP's figure for PBKDF2-HMAC-SHA256.
inline constexpr int kPasswordIterations = 600'000;

// A new salt from the system's random source, and the stored form.
QString hashPassword(const QByteArray &password, int iterations = kPasswordIterations);

// True when password matches the stored form; a damaged form matches
// nothing. The hashes are compared in constant time.
bool passwordMatches(const QString &stored, const QByteArray &password);

// True when stored has the form hashPassword writes.
bool isPasswordHash(const QString &stored);

} // namespace rivelta::web
