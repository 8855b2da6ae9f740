// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// rivelta-play --set-web-password: the password comes from standard input
// (asked twice without echo on a terminal, one line otherwise, so a
// service's set-up can pipe it in), and only its salted hash is stored in
// the player's settings. Neither is ever printed.
#include <QByteArray>
#include <QString>

namespace rivelta {

inline constexpr int kMinWebPasswordLength = 8;
inline constexpr int kMaxWebPasswordLength = 1024;

// Why this password will not do; empty when it will.
QString webPasswordProblem(const QByteArray &password);

// Reads, checks and stores. Returns the exit status; tells the user why on
// failure.
int setWebPassword();

// The stored hash; empty when none was set (or the settings cannot be read).
QString storedWebPasswordHash();

} // namespace rivelta
