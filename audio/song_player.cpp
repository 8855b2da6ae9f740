// SPDX-License-Identifier: GPL-3.0-or-later
#include "song_player.h"

#include "gst_setup.h"

#include <QFile>
#include <QFileInfo>

#include <gst/gst.h>
#include <gst/pbutils/pbutils.h>

#include <mutex>
#include <thread>

namespace rivelta::audio {
namespace {

// Plays one song file through playbin and a chosen sink, and reports its state and position.
// open() runs the pipeline up to paused to learn whether the song can play, sets it back to ready
// and starts a thread that hands bus messages to onMessage(). Requests write the wanted state
// under the mutex first and then steer the pipeline, whose messages confirm them or bring an end
// or a failure. After a change the clock is told, so that its waiters read state and position
// anew.
constexpr int kPlayFlagAudio = 1 << 1; // playbin's "audio": no video, no subtitles
constexpr GstClockTime kReadyTimeout = 20 * GST_SECOND;
constexpr const char *kQuitMessage = "rivelta-quit";

QString utf8(const char *text)
{
    return QString::fromUtf8(text ? text : "");
}

GstElement *makeSink(const AudioOutput &output)
{
    const char *factory = output.kind == AudioOutput::Kind::Pulse ? "pulsesink"
        : output.kind == AudioOutput::Kind::Alsa                  ? "alsasink"
                                                                  : "autoaudiosink";
    // Null when the plugin that holds the sink is not installed; open() then answers with
    // missingSinkText().
    GstElement *sink = gst_element_factory_make(factory, nullptr);
    if (sink && output.kind == AudioOutput::Kind::Alsa && !output.device.isEmpty())
        g_object_set(sink, "device", output.device.toUtf8().constData(), nullptr);
    return sink;
}

QString missingSinkText(const AudioOutput &output)
{
    const char *package = output.kind == AudioOutput::Kind::Pulse ? "gstreamer1.0-pulseaudio"
        : output.kind == AudioOutput::Kind::Alsa                  ? "gstreamer1.0-alsa"
                                                                  : "gstreamer1.0-plugins-good";
    return QStringLiteral("no audio output \"%1\": GStreamer's part for it is not installed (%2)")
        .arg(audioOutputText(output), QLatin1String(package));
}

// The words for an error that stopped the song, by where it came from.
QString errorText(GstMessage *message, GstElement *sink, const QString &file, const QString &missing,
                  const AudioOutput &output)
{
    GError *error = nullptr;
    gchar *debug = nullptr;
    gst_message_parse_error(message, &error, &debug);
    // Copied now, because the error it comes from is freed before the texts are put together.
    const QString what = utf8(error ? error->message : nullptr);
    // The automatic sink is a bin with the real sink inside, so an error from a child counts as
    // the sink's own.
    const bool fromSink = sink
        && (GST_MESSAGE_SRC(message) == GST_OBJECT(sink)
            || gst_object_has_as_ancestor(GST_MESSAGE_SRC(message), GST_OBJECT(sink)));
    const bool notFound = error && error->domain == GST_STREAM_ERROR
        && (error->code == GST_STREAM_ERROR_TYPE_NOT_FOUND || error->code == GST_STREAM_ERROR_WRONG_TYPE);
    const bool noDecoder = error
        && ((error->domain == GST_CORE_ERROR && error->code == GST_CORE_ERROR_MISSING_PLUGIN)
            || (error->domain == GST_STREAM_ERROR && error->code == GST_STREAM_ERROR_CODEC_NOT_FOUND));
    const bool unreadable = error && error->domain == GST_RESOURCE_ERROR && !fromSink;
    g_clear_error(&error);
    g_free(debug);

    // The order matters: a busy device can raise a resource error too, and must not be told as an
    // unreadable file.
    if (fromSink)
        return QStringLiteral("no audio device for output \"%1\": %2").arg(audioOutputText(output), what);
    // A missing decoder without a description of what is missing is told as a file of the wrong
    // kind.
    if (notFound || (noDecoder && missing.isEmpty()))
        return QStringLiteral("%1 is not a sound file this program can play").arg(file);
    if (noDecoder)
        return QStringLiteral("there is no decoder for the format of %1 (%2); gstreamer1.0-libav decodes AAC "
                              "and M4A")
            .arg(file, missing);
    if (unreadable)
        return QStringLiteral("the song file %1 cannot be read: %2").arg(file, what);
    return QStringLiteral("%1 cannot be played: %2").arg(file, what);
}

} // namespace

// All that belongs to one open song. The elements and the bus are set before the message thread
// starts and stay until the destructor; the fields below the mutex are shared between that thread
// and the callers.
struct SongPlayer::Pipeline
{
    GstElement *playbin = nullptr;
    GstElement *sink = nullptr;
    GstBus *bus = nullptr;
    std::thread messages;

    mutable std::mutex mutex;
    State state = State::Closed;
    bool started = false; // the device has played since open()
    // Set by seek() and cleared by the next ASYNC_DONE, which also arrives when no seek was asked
    // for.
    bool seeking = false;
    ClockDuration lastPosition{}; // the last position reported
    ClockDuration heldPosition{}; // where the song waits to start
    // Read in open() while the song is paused; duration() falls back on it.
    std::optional<ClockDuration> duration;
    QString failure;
    Listener listener;

    ~Pipeline()
    {
        // The thread waits on the bus without a timeout, so it needs a message to end. It uses the
        // elements, so it is joined before they are stopped and freed. An open() that failed on
        // the way has no thread yet.
        if (messages.joinable()) {
            gst_bus_post(bus, gst_message_new_application(nullptr, gst_structure_new_empty(kQuitMessage)));
            messages.join();
        }
        if (playbin)
            gst_element_set_state(playbin, GST_STATE_NULL);
        if (bus)
            gst_object_unref(bus);
        if (sink)
            gst_object_unref(sink);
        if (playbin)
            gst_object_unref(playbin);
    }
};

SongPlayer::SongPlayer() : m_clock(*this) {}

SongPlayer::~SongPlayer()
{
    close();
}

QString SongPlayer::open(const QString &path, const AudioOutput &output)
{
    // The old song goes first, so after a failed open() the player is closed, whatever it held
    // before.
    close();
    const QFileInfo info(path);
    const QString file = info.fileName().isEmpty() ? path : info.fileName();
    if (!info.exists())
        return QStringLiteral("no such song file: %1").arg(path);
    if (!info.isFile())
        return QStringLiteral("the song %1 is not a file").arg(path);
    if (!info.isReadable())
        return QStringLiteral("the song file %1 cannot be read").arg(path);
    if (const QString problem = setUpGStreamer(); !problem.isEmpty())
        return problem;
    gst_pb_utils_init();

    // Kept local until the song is ready: an early return destroys it and leaves m_pipeline empty.
    auto p = std::make_unique<Pipeline>();
    p->playbin = gst_element_factory_make("playbin", nullptr);
    if (!p->playbin)
        return QStringLiteral("GStreamer's base plugins are not installed (gstreamer1.0-plugins-base)");
    // A new element's reference is floating. Sinking it makes it this object's own, which the
    // destructor gives back; the same holds for the sink, which playbin shares.
    gst_object_ref_sink(p->playbin);
    p->sink = makeSink(output);
    if (!p->sink)
        return missingSinkText(output);
    gst_object_ref_sink(p->sink);
    gchar *uri = gst_filename_to_uri(QFile::encodeName(info.absoluteFilePath()).constData(), nullptr);
    // The sink is handed over before the first state change, so that getting ready also tries the
    // device.
    g_object_set(p->playbin, "uri", uri, "flags", kPlayFlagAudio, "audio-sink", p->sink, nullptr);
    g_free(uri);
    p->bus = gst_element_get_bus(p->playbin);

    // Ready: decoded up to the first sound and the device open, paused.
    gst_element_set_state(p->playbin, GST_STATE_PAUSED);
    QString missing;
    // The timeout counts for each message waited for, not for the whole loop.
    for (;;) {
        GstMessage *m = gst_bus_timed_pop_filtered(
            p->bus, kReadyTimeout, GstMessageType(GST_MESSAGE_ERROR | GST_MESSAGE_ASYNC_DONE | GST_MESSAGE_ELEMENT));
        if (!m)
            return QStringLiteral("%1 did not get ready to play in time").arg(file);
        const GstMessageType type = GST_MESSAGE_TYPE(m);
        // The notice that a plugin is missing comes apart from the error that stops the song, so
        // its description is kept for errorText().
        if (type == GST_MESSAGE_ELEMENT && gst_is_missing_plugin_message(m)) {
            gchar *d = gst_missing_plugin_message_get_description(m);
            missing = utf8(d);
            g_free(d);
        }
        QString problem;
        // The text is made before the message is let go, since errorText() reads its source and
        // error.
        if (type == GST_MESSAGE_ERROR)
            problem = errorText(m, p->sink, file, missing, output);
        gst_message_unref(m);
        if (!problem.isEmpty())
            return problem;
        if (type == GST_MESSAGE_ASYNC_DONE)
            break;
    }
    // A file can get ready without any audio stream.
    gint audioStreams = 0;
    g_object_get(p->playbin, "n-audio", &audioStreams, nullptr);
    if (audioStreams <= 0)
        return QStringLiteral("%1 holds no sound").arg(file);
    gint64 length = 0;
    if (gst_element_query_duration(p->playbin, GST_FORMAT_TIME, &length) && length >= 0)
        p->duration = ClockDuration(length);
    // Back to ready: a song left paused at its start before its first play
    // is heard late by as long as it waited (the audio sink places the first
    // sample by a clock that ran on meanwhile), while the sink's position
    // says so truthfully. Played from ready, the sound starts at once.
    gst_element_set_state(p->playbin, GST_STATE_READY);

    // Needs no lock, as the message thread does not run yet.
    p->state = State::Ready;
    // The thread holds the plain pointer because close() empties m_pipeline while the thread may
    // still be at work; the destructor's join keeps the object alive long enough.
    Pipeline *raw = p.get();
    m_pipeline = std::move(p);
    raw->messages = std::thread([this, raw] {
        for (;;) {
            GstMessage *m = gst_bus_timed_pop(raw->bus, GST_CLOCK_TIME_NONE);
            if (!m)
                continue;
            const bool quit = GST_MESSAGE_TYPE(m) == GST_MESSAGE_APPLICATION && gst_message_has_name(m, kQuitMessage);
            if (!quit)
                onMessage(*raw, m);
            gst_message_unref(m);
            if (quit)
                return;
        }
    });
    m_clock.songChanged();
    return {};
}

void SongPlayer::close()
{
    // m_pipeline is emptied before the old pipeline is torn down, so a listener called during the
    // shutdown finds the player closed.
    std::unique_ptr<Pipeline> p = std::move(m_pipeline);
    p.reset();
    m_clock.songChanged();
}

// Runs on the message thread and works on p, not on m_pipeline, which may be empty already during
// close().
void SongPlayer::onMessage(Pipeline &p, void *message)
{
    auto *m = static_cast<GstMessage *>(message);
    switch (GST_MESSAGE_TYPE(m)) {
    case GST_MESSAGE_EOS: {
        // The song's end stays its position once the sink has played it out.
        gint64 end = 0;
        // Written before the state turns to Ended, since devicePosition() answers with
        // lastPosition from then on. The larger of the two is kept so that the position does not
        // step back at the end. Without a known length, the last reported position stands.
        if (gst_element_query_duration(p.playbin, GST_FORMAT_TIME, &end) && end > 0) {
            std::lock_guard lock(p.mutex);
            p.started = true;
            p.lastPosition = std::max(p.lastPosition, ClockDuration(end));
        }
        setState(p, State::Ended, Event::Ended);
        break;
    }
    case GST_MESSAGE_ERROR: {
        QString file;
        {
            // The path is not kept after open(), so the file's name for the message is taken from
            // playbin.
            gchar *uri = nullptr;
            g_object_get(p.playbin, "current-uri", &uri, nullptr);
            gchar *name = uri ? g_filename_from_uri(uri, nullptr, nullptr) : nullptr;
            file = QFileInfo(QFile::decodeName(name ? name : "")).fileName();
            g_free(name);
            g_free(uri);
        }
        const QString text = errorText(m, p.sink, file, {}, AudioOutput{});
        {
            // Stored before the state changes, so that whoever sees Failed finds the reason in
            // failure().
            std::lock_guard lock(p.mutex);
            p.failure = text;
        }
        setState(p, State::Failed, Event::Failed, text);
        break;
    }
    case GST_MESSAGE_STATE_CHANGED: {
        // The elements inside playbin post their own state changes on the same bus.
        if (GST_MESSAGE_SRC(m) != GST_OBJECT(p.playbin))
            break;
        GstState oldState, newState;
        gst_message_parse_state_changed(m, &oldState, &newState, nullptr);
        if (newState == GST_STATE_PLAYING)
            setState(p, State::Playing, Event::Playing);
        else if (oldState == GST_STATE_PLAYING && newState == GST_STATE_PAUSED)
            setState(p, State::Paused, Event::Paused);
        break;
    }
    case GST_MESSAGE_ASYNC_DONE: {
        Listener listener;
        {
            std::lock_guard lock(p.mutex);
            // Getting paused, and the seek in startPausedAt(), end with this message as well;
            // without the flag they would be told as Seeked. Two quick seeks can be told as one.
            if (!p.seeking)
                break;
            p.seeking = false;
            listener = p.listener;
        }
        m_clock.songChanged();
        if (listener)
            listener(Event::Seeked, {});
        break;
    }
    default:
        break;
    }
}

void SongPlayer::setState(Pipeline &p, State state, Event event, const QString &message)
{
    Listener listener;
    {
        std::lock_guard lock(p.mutex);
        // If pause() follows play() at once, the late Playing message finds Paused here and is
        // dropped. Once the state is Failed, no message changes it again.
        const State now = p.state;
        // The pipeline's own state changes confirm what was asked; they do
        // not undo a later request, nor an end or a failure.
        if ((event == Event::Playing && now != State::Playing) || (event == Event::Paused && now != State::Paused)
            || (now == State::Failed))
            return;
        p.state = state;
        listener = p.listener;
    }
    // The mutex is released by now, so the listener may ask for state() or call pause(), which
    // lock it again. It must not call open() or close(): they would join the thread it runs on.
    m_clock.songChanged();
    if (listener)
        listener(event, message);
}

void SongPlayer::play()
{
    if (!m_pipeline)
        return;
    ClockDuration from{};
    bool first = false;
    {
        std::lock_guard lock(m_pipeline->mutex);
        if (m_pipeline->state == State::Failed)
            return;
        first = m_pipeline->state == State::Ready;
        from = m_pipeline->heldPosition;
        // Set before the pipeline is told, because setState() drops a Playing message that does
        // not find this state.
        m_pipeline->state = State::Playing;
    }
    // A pipeline in ready cannot seek, so a start further in goes through paused. A start at 0
    // goes straight to playing.
    if (first && from > ClockDuration(0))
        startPausedAt(from);
    gst_element_set_state(m_pipeline->playbin, GST_STATE_PLAYING);
    m_clock.songChanged();
}

void SongPlayer::startPausedAt(ClockDuration position)
{
    // Paused only as long as the seek takes: the sound starts late by the
    // time it waits here, and the sink's position tells it.
    GstElement *playbin = m_pipeline->playbin;
    gst_element_set_state(playbin, GST_STATE_PAUSED);
    // State changes and flushing seeks finish on other threads. The first wait lets the pipeline
    // get ready to seek, the second lets the seek land before play() goes on; each holds the
    // caller for up to kReadyTimeout.
    gst_element_get_state(playbin, nullptr, nullptr, kReadyTimeout);
    gst_element_seek_simple(playbin, GST_FORMAT_TIME, GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE),
                            position.count());
    gst_element_get_state(playbin, nullptr, nullptr, kReadyTimeout);
}

void SongPlayer::pause()
{
    if (!m_pipeline)
        return;
    {
        std::lock_guard lock(m_pipeline->mutex);
        // A song not played yet stays in ready, with its held position, and an ended one stays
        // ended.
        if (m_pipeline->state != State::Playing)
            return;
        m_pipeline->state = State::Paused;
    }
    gst_element_set_state(m_pipeline->playbin, GST_STATE_PAUSED);
    m_clock.songChanged();
}

void SongPlayer::seek(ClockDuration position)
{
    if (!m_pipeline)
        return;
    position = std::max(position, ClockDuration(0));
    {
        std::lock_guard lock(m_pipeline->mutex);
        if (m_pipeline->state == State::Failed)
            return;
        // Kept up to date even after play(), until the device is heard: devicePosition() compares
        // the sink's position with it to tell waiting from playing.
        if (!m_pipeline->started)
            m_pipeline->heldPosition = position;
        // Not played yet: the first play starts there.
        if (m_pipeline->state == State::Ready)
            return;
        // After the end the song plays on from the new place.
        if (m_pipeline->state == State::Ended)
            m_pipeline->state = State::Playing;
        // Set before the seek is sent, since its ASYNC_DONE can reach the message thread before
        // the call below returns.
        m_pipeline->seeking = true;
    }
    // The flush throws away sound already queued, so the jump is heard at once; accurate lands on
    // the place asked for instead of a nearby one that is easier to reach.
    gst_element_seek_simple(m_pipeline->playbin, GST_FORMAT_TIME,
                            GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE), position.count());
    m_clock.songChanged();
}

SongPlayer::State SongPlayer::state() const
{
    if (!m_pipeline)
        return State::Closed;
    std::lock_guard lock(m_pipeline->mutex);
    return m_pipeline->state;
}

QString SongPlayer::failure() const
{
    if (!m_pipeline)
        return {};
    std::lock_guard lock(m_pipeline->mutex);
    return m_pipeline->failure;
}

std::optional<ClockDuration> SongPlayer::duration() const
{
    if (!m_pipeline)
        return std::nullopt;
    gint64 d = 0;
    if (gst_element_query_duration(m_pipeline->playbin, GST_FORMAT_TIME, &d) && d >= 0)
        return ClockDuration(d);
    return m_pipeline->duration;
}

void SongPlayer::setListener(Listener listener)
{
    // The listener belongs to the open song: it has to be set after each open() and goes with
    // close(). A replaced listener may still get an event whose copy was taken before.
    if (!m_pipeline)
        return;
    std::lock_guard lock(m_pipeline->mutex);
    m_pipeline->listener = std::move(listener);
}

std::optional<ClockDuration> SongPlayer::devicePosition() const
{
    if (!m_pipeline)
        return std::nullopt;
    Pipeline &p = *m_pipeline;
    {
        std::lock_guard lock(p.mutex);
        // After the end the sink is not asked any more; the place stored by onMessage() is the
        // answer.
        if (p.state == State::Ended)
            return p.started ? std::optional(p.lastPosition) : std::nullopt;
    }
    gint64 position = 0;
    // The sink is asked, not playbin, because its position follows the device. The mutex is not
    // held during the query.
    if (!gst_element_query_position(p.sink, GST_FORMAT_TIME, &position) || position < 0)
        return std::nullopt;
    std::lock_guard lock(p.mutex);
    p.lastPosition = ClockDuration(position);
    // With a held position of 30 s, a report of exactly 30 s still means waiting and gives
    // nothing; the first different one while playing, say 30.01 s, marks the device as started.
    if (!m_pipeline->started) {
        // The sink reports the place it waits at until the device plays.
        if (m_pipeline->state != State::Playing || ClockDuration(position) == m_pipeline->heldPosition)
            return std::nullopt;
        m_pipeline->started = true;
    }
    return ClockDuration(position);
}

bool SongPlayer::moving() const
{
    return state() == State::Playing;
}

QString songProblem(const QString &path, const AudioOutput &output)
{
    // A trial run: open() prepares the song and the device without playing, and the player closes
    // again on return. It can block as long as open() does.
    SongPlayer player;
    return player.open(path, output);
}

} // namespace rivelta::audio
