// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the rig benchmarks draw: a house front of 1920 x 1080 and a rig of
// all 32 channels on it (20 dots, 8 strings of 12 small lamps, 4 bars).
#include "rig.h"

#include <QImage>
#include <QSize>

namespace bench {

inline const QSize kPicture(1920, 1080);

QImage housePicture();
rivelta::Rig housesRig();

} // namespace bench
