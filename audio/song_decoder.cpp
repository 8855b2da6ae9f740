// SPDX-License-Identifier: GPL-3.0-or-later
#include "song_decoder.h"

#include "gst_setup.h"

#include <QFile>
#include <QFileInfo>

#include <gst/app/gstappsink.h>
#include <gst/gst.h>

namespace rivelta::audio {
namespace {

// Runs a file through a GStreamer pipeline that decodes, mixes to one channel and resamples, and
// hands the buffers to a callback on the calling thread. The sink does not wait for a clock, and
// it holds at most 16 buffers, so a slow callback holds the decoder back instead of filling
// memory. The loop ends at the song's end, an error, a cancel or a callback that returns false.
constexpr GstClockTime kPullTimeout = 100 * GST_MSECOND;

// The first error on the bus, if any.
QString busError(GstBus *bus)
{
    GstMessage *m = gst_bus_pop_filtered(bus, GST_MESSAGE_ERROR);
    if (!m)
        return {};
    GError *error = nullptr;
    gst_message_parse_error(m, &error, nullptr);
    const QString text = QString::fromUtf8(error ? error->message : "unknown error");
    g_clear_error(&error);
    gst_message_unref(m);
    return text;
}

// Owns one reference to each part, so that every return from decodeSong() stops and frees the
// pipeline. It must be stopped before its last reference goes.
struct Pipeline
{
    GstElement *pipeline = nullptr;
    GstElement *sink = nullptr;
    GstBus *bus = nullptr;
    ~Pipeline()
    {
        if (pipeline)
            gst_element_set_state(pipeline, GST_STATE_NULL);
        if (bus)
            gst_object_unref(bus);
        if (sink)
            gst_object_unref(sink);
        if (pipeline)
            gst_object_unref(pipeline);
    }
};

} // namespace

QString decodeSong(const QString &path, int rate, const std::function<bool(const DecodedChunk &)> &chunk,
                   const std::atomic<bool> &cancel)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return QStringLiteral("no such song file: %1").arg(path);
    if (const QString problem = setUpGStreamer(); !problem.isEmpty())
        return problem;
    // The description holds no outside text: the file goes in as a property.
    const QString description = QStringLiteral("uridecodebin name=source ! audioconvert ! audioresample ! "
                                               "audio/x-raw,format=F32LE,channels=1,rate=%1,layout=interleaved ! "
                                               "appsink name=sink sync=false max-buffers=16")
                                    .arg(rate);
    Pipeline p;
    GError *error = nullptr;
    p.pipeline = gst_parse_launch(description.toUtf8().constData(), &error);
    g_clear_error(&error);
    if (!p.pipeline)
        return QStringLiteral("GStreamer's base plugins are not installed (gstreamer1.0-plugins-base)");
    GstElement *source = gst_bin_get_by_name(GST_BIN(p.pipeline), "source");
    gchar *uri = gst_filename_to_uri(QFile::encodeName(info.absoluteFilePath()).constData(), nullptr);
    g_object_set(source, "uri", uri, nullptr);
    g_free(uri);
    gst_object_unref(source);
    p.sink = gst_bin_get_by_name(GST_BIN(p.pipeline), "sink");
    p.bus = gst_element_get_bus(p.pipeline);
    gst_element_set_state(p.pipeline, GST_STATE_PLAYING);

    std::optional<ClockDuration> duration;
    int64_t samplesSoFar = 0;
    for (;;) {
        // Looked at once a round; the pull below waits at most 100 ms, so a cancel is noticed even
        // while no sound arrives.
        if (cancel.load())
            return kDecodeCancelled;
        GstSample *sample = gst_app_sink_try_pull_sample(GST_APP_SINK(p.sink), kPullTimeout);
        if (!sample) {
            // No sample can mean an error, the end or just a slow decoder. The error is asked for
            // first, so that a broken song does not pass for a finished one.
            if (const QString e = busError(p.bus); !e.isEmpty())
                return QStringLiteral("%1 cannot be decoded: %2").arg(info.fileName(), e);
            if (gst_app_sink_is_eos(GST_APP_SINK(p.sink)))
                return {};
            continue;
        }
        // Asked again with each sample until the length is known; early chunks may go out without
        // it.
        if (!duration) {
            gint64 d = 0;
            if (gst_element_query_duration(p.pipeline, GST_FORMAT_TIME, &d) && d > 0)
                duration = ClockDuration(d);
        }
        GstBuffer *buffer = gst_sample_get_buffer(sample);
        GstMapInfo map;
        bool more = true;
        if (buffer && gst_buffer_map(buffer, &map, GST_MAP_READ)) {
            const size_t count = map.size / sizeof(float);
            // The place is counted from the samples handed out, not read from the buffer: after
            // 22050 samples at rate 44100 it is 500000000 ns. The samples belong to the mapped
            // buffer, so the callback must copy what it wants to keep.
            const DecodedChunk c{reinterpret_cast<const float *>(map.data), count,
                                 ClockDuration(samplesSoFar * 1000000000 / rate), duration};
            more = chunk(c);
            samplesSoFar += int64_t(count);
            gst_buffer_unmap(buffer, &map);
        }
        gst_sample_unref(sample);
        if (!more)
            return kDecodeCancelled;
    }
}

} // namespace rivelta::audio
