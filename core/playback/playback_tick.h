// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One step of playback: move the play position on, keep the start and stop
// rows inside the pattern, and send every channel of the step row to the
// plugin in slot 1 of a plugin host.
#include "speed_interval.h"

#include <cstdint>

namespace rivelta {

class Pattern;
class PluginHost;

// What channel c (1-based) of the row at the play position sends: its digit
// value when the channel is enabled, else 0. A character that is no digit,
// a channel past the end of the row, and a play position outside the rows
// all send 0: a tick never fails on the pattern's contents.
uint8_t channelValue(const Pattern &pattern, int c);

// Where the play position is after the given number of further steps, each
// moving one row on and going back to the start row past the stop row, once
// the start and stop rows are inside the pattern.
int playPositionAfter(int position, int startRow, int stopRow, int64_t steps);

// The tick without its strip repaint, sending through host: the play position moves the given
// steps on (more than one only for a late tick that keeps time), then every
// channel of the row it lands on is sent once. An error raised by the
// plugin's BRX_datain leaves it as rivelta::Error; the caller stops playback.
void playbackTick(Pattern &pattern, const PluginHost &host, int64_t steps = 1);

} // namespace rivelta
