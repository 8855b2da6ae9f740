// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Short songs in every format users bring, encoded by GStreamer in the test
// from a generated tone.
#include <QString>

#include <gst/gst.h>

namespace rivelta::audio::testing {

// Encodes a second of a 440 Hz tone into path with the elements given
// ("vorbisenc ! oggmux"); empty on success, else why not.
inline QString encodeTone(const QString &path, const QString &encoder)
{
    const QString description = QStringLiteral("audiotestsrc num-buffers=47 samplesperbuffer=1024 ! "
                                               "audio/x-raw,rate=48000,channels=2 ! audioconvert ! %1 ! "
                                               "filesink location=\"%2\"")
                                    .arg(encoder, path);
    GError *error = nullptr;
    GstElement *pipeline = gst_parse_launch(description.toUtf8().constData(), &error);
    if (!pipeline) {
        const QString why = QString::fromUtf8(error ? error->message : "no pipeline");
        g_clear_error(&error);
        return why;
    }
    g_clear_error(&error);
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    GstBus *bus = gst_element_get_bus(pipeline);
    GstMessage *m =
        gst_bus_timed_pop_filtered(bus, 30 * GST_SECOND, GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    QString why;
    if (!m)
        why = QStringLiteral("encoding took too long");
    else if (GST_MESSAGE_TYPE(m) == GST_MESSAGE_ERROR)
        why = QStringLiteral("encoding failed");
    if (m)
        gst_message_unref(m);
    gst_object_unref(bus);
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
    return why;
}

} // namespace rivelta::audio::testing
