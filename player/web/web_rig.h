// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The rig the page draws in place of the strip of lamps: its lamps as JSON
// (GET /api/rig; an empty list without a rig) and its picture
// (GET /api/rig/picture), read once when the player starts and never
// changed while it serves.
#include <QByteArray>

namespace rivelta::web {

struct WebRig
{
    QByteArray json;        // empty: no rig
    QByteArray picture;     // empty: none (a plain dark background)
    QByteArray pictureType; // its Content-Type
};

} // namespace rivelta::web
