// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// GStreamer is set up once per process, on first use, from any thread.
#include <QString>

namespace rivelta::audio {

// Empty when GStreamer is ready, else why it is not.
QString setUpGStreamer();

} // namespace rivelta::audio
