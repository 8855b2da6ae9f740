// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The player's status as the API writes it (GET /api/status and every
// event of /api/events). docs/web.md shows every key.
#include "player_port.h"

#include <QByteArray>
#include <QJsonObject>

namespace rivelta::web {

QJsonObject statusObject(const PlayerStatus &status);
QByteArray statusJson(const PlayerStatus &status);

} // namespace rivelta::web
