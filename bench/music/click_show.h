// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The show the music benchmarks play, written into a folder of their own: a
// click track, a pattern whose lamps change at every step and its music file
// naming the track, and BRX_Network's settings sending sACN to 127.0.0.1.
#include "click_track.h"

#include <QString>

namespace rivelta::bench {

// BRX_Network's settings in configHome/Rivelta: sACN, unicast to
// 127.0.0.1, universe 1 from slot 1, levels.
bool writeLoopbackNetworkSettings(const QString &configHome);

// folder/clicks.wav (the track), folder/show.LTP (rows 1 and 2 looped:
// channel 2 at 9, then dark, so the lamps change at every step) and
// folder/show.rvmusic (step 1 offsetMs into the song, a step every
// stepLengthMs).
bool writeClickShow(const QString &folder, const audio::testing::ClickTrack &track, int offsetMs, int stepLengthMs);

} // namespace rivelta::bench
