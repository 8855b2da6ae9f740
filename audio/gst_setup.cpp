// SPDX-License-Identifier: GPL-3.0-or-later
#include "gst_setup.h"

#include <gst/gst.h>

#include <mutex>

namespace rivelta::audio {

// GStreamer's start is tried once; threads that call meanwhile wait for it to finish. A failure's
// text is kept, so later calls return it again without another try.
QString setUpGStreamer()
{
    static std::once_flag once;
    static QString problem;
    std::call_once(once, [] {
        GError *error = nullptr;
        if (!gst_init_check(nullptr, nullptr, &error)) {
            problem = QStringLiteral("the sound library GStreamer could not start: %1")
                          .arg(QString::fromUtf8(error ? error->message : "no reason given"));
            g_clear_error(&error);
        }
    });
    return problem;
}

} // namespace rivelta::audio
