// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The bodies of the API's POST requests, read strictly: a JSON object with
// exactly the keys a command knows, each of its type; anything else is
// refused with the reason, and nothing is guessed.
#include "player_port.h"

#include <QByteArray>
#include <QString>

#include <variant>

namespace rivelta::web {

inline constexpr qsizetype kMaxBodyBytes = 64 * 1024;
inline constexpr qsizetype kMaxNameLength = 1024;

// A refused body: the reason, for the "error" of a 400 answer.
struct BodyError
{
    QString reason;
};

template<typename T> using BodyResult = std::variant<T, BodyError>;

// POST /api/play {"playlist": NAME} or {"pattern": PATH} (relative to the
// show, without "..").
BodyResult<PlayerCommand> playCommand(const QByteArray &body);
// POST /api/stop {"mode": "graceful" | "hard"}
BodyResult<PlayerCommand> stopCommand(const QByteArray &body);
// POST /api/blackout, /api/next: no body, or {}.
BodyResult<PlayerCommand> emptyCommand(const QByteArray &body, const PlayerCommand &command);
// POST /api/schedule {"index": N, "enabled": BOOL}
BodyResult<PlayerCommand> scheduleCommand(const QByteArray &body);
// POST /api/login {"password": TEXT}; {} or no body when none is needed.
BodyResult<QByteArray> loginPassword(const QByteArray &body);

} // namespace rivelta::web
