// SPDX-License-Identifier: GPL-3.0-or-later
#include "network_output.h"

#include "artnet_packet.h"
#include "sacn_packet.h"

#include <algorithm>
#include <cstring>

namespace brxnet {
namespace {

// Sends one universe of channel data over UDP as sACN or Art-Net and keeps it alive between
// changes. apply() settles the target, at once or through a lookup that the worker starts;
// channel() gathers values into frames and offers changed ones to the rate gate. The worker in
// run() sleeps until the next held frame, watched opening, refresh or lookup try is due. Methods
// ending in Locked need m_mutex held by the caller, and building or sending a packet also needs
// m_target set. stop() joins the worker before it ends the stream.
uint16_t portOf(Protocol p)
{
    return p == Protocol::Sacn ? sacn::kPort : artnet::kPort;
}

// The same receiver and universe: the stream goes on.
bool sameStream(const auto &a, const auto &b)
{
    // The start address and value mode are left out: they change what the slots carry, not who
    // receives them.
    return a.protocol == b.protocol && a.universe == b.universe && a.to == b.to
        && a.interfaceAddress == b.interfaceAddress;
}

} // namespace

NetworkOutput::NetworkOutput(Resolver resolver, std::shared_ptr<WorkerTimer> timer, BroadcastTest isBroadcast)
    : m_resolver(std::move(resolver)), m_timer(timer ? std::move(timer) : std::make_shared<SteadyWorkerTimer>()),
      m_isBroadcast(std::move(isBroadcast)), m_worker([this] { run(); })
{}

NetworkOutput::~NetworkOutput()
{
    stop();
}

void NetworkOutput::apply(const NetworkSettings &settings, std::optional<Endpoint> resolved)
{
    // Moved out under the lock but abandoned after it is released, because the lookup's answer
    // callback takes the same mutex.
    DetachedLookup superseded;
    {
        std::lock_guard lock(m_mutex);
        if (m_stopped)
            return;
        superseded = std::move(m_inFlight);
        applyLocked(settings, resolved);
    }
    superseded.abandon(); // its answer would be for settings that are gone
}

void NetworkOutput::applyLocked(const NetworkSettings &settings, std::optional<Endpoint> resolved)
{
    // An answer still on its way carries the old number, so lookupAnsweredLocked() drops it.
    ++m_generation;
    m_lookup.reset();
    m_configured = settings.configured;
    const QByteArray cid = settings.cid.toRfc4122();
    if (cid.size() == int(m_cid.size()))
        std::memcpy(m_cid.data(), cid.constData(), m_cid.size());
    if (!settings.configured) {
        endStreamLocked();
        return;
    }

    // The gate adds the interval when asked, so a new rate also moves the due time of a frame
    // already held.
    m_gate.setInterval(frameInterval(settings.maxFrameRate, slotCount(settings.startAddress)));
    Target t;
    t.protocol = settings.protocol;
    t.universe = uint16_t(settings.universe);
    t.startAddress = settings.startAddress;
    t.values = settings.values;
    const uint16_t port = portOf(settings.protocol);
    if (settings.protocol == Protocol::Sacn && settings.multicast) {
        t.to = ipv4Endpoint(sacn::multicastGroup(t.universe), sacn::kPort);
        t.interfaceAddress = settings.multicastInterface.toStdString();
    } else if (resolved) {
        t.host = settings.host.trimmed().toStdString();
        t.to = *resolved;
    } else {
        const std::string host = settings.host.trimmed().toStdString();
        t.host = host;
        Resolution r = resolveNumericHost(host, port);
        if (!r.ok) {
            // The old stream ends before the new address is known. Until the lookup answers there
            // is no target, and channel() just stores frames.
            endStreamLocked();
            m_lookup = Lookup{t, host, port, m_generation, m_timer->now()};
            wakeWorkerIfSoonerLocked();
            return;
        }
        t.to = r.endpoint;
    }

    // The new layout goes through the gate like a changed frame, so repeated applies cannot exceed
    // the frame rate.
    if (m_target && sameStream(*m_target, t)) {
        // Same receiver: keep the stream (no blackout flash), take the new layout.
        m_target->startAddress = t.startAddress;
        m_target->values = t.values;
        if (m_haveFrame)
            offerFrameLocked();
        return;
    }
    endStreamLocked();
    installLocked(std::move(t));
}

void NetworkOutput::channel(int32_t channel, uint8_t value)
{
    // m_incoming needs no lock, so the mutex is taken once a frame is complete and not for every
    // channel.
    if (!m_incoming.set(channel, value))
        return;
    std::lock_guard lock(m_mutex);
    // Stored even without a target, so that installLocked() can send the current state as soon as
    // there is one.
    m_frame = m_incoming;
    m_haveFrame = true;
    if (!m_target)
        return;
    SlotBuffer levels;
    const std::size_t n = m_frame.toSlots(m_target->startAddress, m_target->values, levels);
    // The comparison is on converted slots, so digits that differ but give the same levels send
    // nothing. The count is checked first because m_sentSlots is valid only up to m_sentCount.
    if (m_target->started && n == m_sentCount && std::equal(levels.begin(), levels.begin() + n, m_sentSlots.begin())) {
        m_gate.release(); // back to what is on the wire: a held change need not go
        return;           // unchanged: the worker keeps it alive
    }
    offerFrameLocked();
}

void NetworkOutput::offerFrameLocked()
{
    const TimePoint now = m_timer->now();
    // With a 25 ms interval and changes at 0, 10 and 20 ms, the first goes out here, the other two
    // are held, and at 25 ms the worker sends the frame of 20 ms.
    if (m_gate.open(now)) {
        sendFrameLocked(now);
        m_gate.sent(now);
    } else
        m_gate.hold(); // the worker sends the latest frame when the gate opens
    wakeWorkerIfSoonerLocked();
}

void NetworkOutput::stop()
{
    DetachedLookup unanswered;
    {
        std::lock_guard lock(m_mutex);
        if (m_stopped)
            return;
        // Set before the notify and under the lock, so the worker finds it when it wakes.
        m_quit = true;
        unanswered = std::move(m_inFlight);
        m_timer->notify();
    }
    unanswered.abandon(); // never wait for a name server
    // The mutex must be free here, since the worker needs it to leave run(). Ending the stream
    // after the join means no refresh can follow the blackout.
    if (m_worker.joinable())
        m_worker.join();
    std::lock_guard lock(m_mutex);
    endStreamLocked();
    m_lookup.reset();
    m_stopped = true;
}

OutputStatus NetworkOutput::status() const
{
    std::lock_guard lock(m_mutex);
    OutputStatus s;
    s.configured = m_configured;
    // Stays true between tries too, because a failed lookup remains in m_lookup until its retry
    // succeeds or new settings replace it.
    s.lookingUp = m_lookup.has_value();
    if (m_target) {
        const bool sacn = m_target->protocol == Protocol::Sacn;
        s.destination = std::string(sacn ? "sACN universe " : "Art-Net Port-Address ")
            + std::to_string(m_target->universe) + " to " + m_target->to.toString();
        if (m_target->to.isMulticast())
            s.destination += m_target->interfaceAddress.empty()
                ? " (multicast)"
                : " (multicast through " + m_target->interfaceAddress + ")";
    }
    if (m_lookup) {
        s.lookupHost = m_lookup->host;
        s.lookupFailed = m_lookup->failed;
    }
    s.packetsSent = m_packetsSent;
    s.sendFailing = m_sendFailing;
    s.lastError = m_lastError;
    s.lastErrorAt = m_lastErrorAt;
    return s;
}

void NetworkOutput::run()
{
    std::unique_lock lock(m_mutex);
    // Each pass does one thing and then works out the next moment afresh, since any step may have
    // changed it.
    while (!m_quit) {
        const auto now = m_timer->now();
        if (m_lookup && !m_lookup->inFlight && m_lookup->notBefore <= now) {
            startLookupLocked();
            continue;
        }
        const std::optional<TimePoint> due = nextMomentLocked();
        if (!due || *due > now) {
            // wakeWorkerIfSoonerLocked() reads these two to decide whether a notify is needed.
            m_asleep = true;
            m_asleepUntil = due;
            m_timer->wait(lock, due);
            m_asleep = false;
        } else if (m_gate.heldDue()) {
            // A lookup that was due has been started above, so with a frame held the moment
            // reached is that frame's.
            sendHeldFrameLocked(now);
        } else if (m_gate.watchDue() && *m_gate.watchDue() <= now) {
            // Without this the past opening would stay the earliest moment and the loop would
            // never sleep.
            m_gate.stopWatching();
        } else {
            sendRefreshLocked(now);
        }
    }
}

void NetworkOutput::startLookupLocked()
{
    // A lookup may take seconds, or never end: it runs on a thread of its own
    // that stop() does not wait for.
    m_lookup->inFlight = true;
    const uint64_t generation = m_lookup->generation;
    m_inFlight =
        DetachedLookup::start(m_resolver, m_lookup->host, m_lookup->port, [this, generation](const Resolution &answer) {
            std::lock_guard lock(m_mutex);
            lookupAnsweredLocked(generation, answer);
        });
}

void NetworkOutput::lookupAnsweredLocked(uint64_t generation, const Resolution &answer)
{
    if (m_quit || !m_lookup || m_lookup->generation != generation)
        return;
    if (answer.ok) {
        // Copied before the reset, because the target lives inside m_lookup.
        Target t = m_lookup->target;
        t.to = answer.endpoint;
        m_lookup.reset();
        installLocked(std::move(t));
        return;
    }
    recordErrorLocked(answer.error);
    // With inFlight cleared and m_lookup kept, run() asks again once kLookupRetry has passed.
    m_lookup->inFlight = false;
    m_lookup->failed = true;
    m_lookup->notBefore = m_timer->now() + kLookupRetry;
    wakeWorkerIfSoonerLocked();
}

std::optional<NetworkOutput::TimePoint> NetworkOutput::nextMomentLocked() const
{
    // A held change goes out before any repeat of the older data; while
    // changes come faster than the rate, the worker looks at each opening.
    std::optional<TimePoint> due = m_gate.heldDue() ? m_gate.heldDue() : m_schedule.nextDue();
    // If a held frame due at 25 ms went out, the watch is at 50 ms. The worker already sleeps
    // until then, so a change held at 40 ms is due at that moment and needs no notify.
    if (const auto watch = m_gate.watchDue(); watch && !m_gate.heldDue())
        due = due ? std::min(*due, *watch) : *watch;
    // A lookup under way has no moment of its own; its answer wakes the worker if something falls
    // due sooner.
    if (m_lookup && !m_lookup->inFlight)
        due = due ? std::min(*due, m_lookup->notBefore) : m_lookup->notBefore;
    return due;
}

void NetworkOutput::wakeWorkerIfSoonerLocked()
{
    // A later moment needs no wake-up: the worker finds it when it wakes for
    // the earlier one. Waking it per frame cost more than the send itself.
    const std::optional<TimePoint> due = nextMomentLocked();
    if (m_asleep && due && (!m_asleepUntil || *due < *m_asleepUntil))
        m_timer->notify();
}

void NetworkOutput::installLocked(Target target)
{
    // An empty test function skips the check. On this return and the next, m_target stays empty,
    // so later frames are stored but not sent.
    if (!target.to.isMulticast() && m_isBroadcast && m_isBroadcast(target.to)) {
        recordErrorLocked(broadcastRefusal(target.host));
        return;
    }
    std::string error;
    if (!m_socket.open(target.to, target.interfaceAddress, &error)) {
        recordErrorLocked(error);
        return;
    }
    m_target = std::move(target);
    // A new receiver gets the current state at once instead of waiting for the next change. The
    // gate was reset when the old stream ended, so nothing has to be held.
    if (m_haveFrame) {
        const TimePoint now = m_timer->now();
        sendFrameLocked(now);
        m_gate.sent(now);
    }
    wakeWorkerIfSoonerLocked();
}

void NetworkOutput::endStreamLocked()
{
    m_schedule.stop();
    m_gate.reset();
    // The closing packets need the target and the open socket, so they go out before both are
    // cleared below. A target that never carried a frame gets none.
    if (m_target && m_target->started && m_socket.isOpen()) {
        SlotBuffer blackout{};
        const std::size_t n = slotCount(m_target->startAddress);
        buildLocked({blackout.data(), n}, 0);
        transmitLocked();
        if (m_target->protocol == Protocol::Sacn) {
            // Receivers let go of the source at once instead of after their timeout.
            for (int i = 0; i < 3; ++i) {
                // Built anew each time so that every copy has its own sequence number.
                buildLocked({blackout.data(), n}, sacn::kOptionStreamTerminated);
                transmitLocked();
            }
        }
    }
    m_target.reset();
    m_sendFailing = false;
    m_sentCount = 0;
    m_socket.close();
}

void NetworkOutput::sendFrameLocked(TimePoint now)
{
    // Keeps the converted slots for channel() to compare with. A failed send counts as well: the
    // packet stays in m_packet for the refreshes to repeat.
    m_sentCount = m_frame.toSlots(m_target->startAddress, m_target->values, m_sentSlots);
    buildLocked({m_sentSlots.data(), m_sentCount}, 0);
    transmitLocked();
    m_target->started = true;
    m_schedule.dataSent(now);
}

void NetworkOutput::sendHeldFrameLocked(TimePoint now)
{
    sendFrameLocked(now);
    // If the frame was due at 25 ms and went out at 27 ms, the next opening is still at 50 ms, not
    // 52 ms.
    m_gate.sentHeld();
}

void NetworkOutput::sendRefreshLocked(TimePoint now)
{
    // Stopping the schedule clears the due moment, which would otherwise bring the worker straight
    // back here.
    if (!m_target || m_packetLength == 0) {
        m_schedule.stop();
        return;
    }
    const std::size_t offset = m_target->protocol == Protocol::Sacn ? sacn::kSequenceOffset : artnet::kSequenceOffset;
    // The packet is reused as built; it needs just a new sequence number, or receivers could take
    // the repeat for an old packet.
    m_packet[offset] = nextSequenceLocked();
    transmitLocked();
    m_schedule.refreshSent(now);
}

void NetworkOutput::buildLocked(std::span<const uint8_t> levels, uint8_t options)
{
    const uint8_t sequence = nextSequenceLocked();
    if (m_target->protocol == Protocol::Sacn) {
        const sacn::Source source{m_cid, kSourceName, sacn::kDefaultPriority};
        m_packetLength = sacn::buildDataPacket(m_packet, source, m_target->universe, sequence, options, levels);
    } else {
        m_packetLength = artnet::buildDmxPacket(m_packet, m_target->universe, sequence, levels);
    }
}

void NetworkOutput::transmitLocked()
{
    std::string error;
    // A later success clears the failing flag but leaves the last error and its time for the
    // status.
    m_sendFailing = !m_socket.send(m_packet.data(), m_packetLength, m_target->to, &error);
    if (!m_sendFailing)
        ++m_packetsSent;
    else
        recordErrorLocked(std::move(error));
}

uint8_t NetworkOutput::nextSequenceLocked()
{
    const auto key = std::make_pair(m_target->protocol, m_target->universe);
    // Counters outlive their stream, so returning to a universe continues its numbering. sACN
    // starts at 0 and wraps from 255 to 0; Art-Net starts at 1 because 0 there means that sequence
    // numbers are not used.
    auto [it, fresh] = m_sequences.try_emplace(key, m_target->protocol == Protocol::Sacn ? 0 : 1);
    if (!fresh)
        it->second = m_target->protocol == Protocol::Sacn ? uint8_t(it->second + 1) : artnet::nextSequence(it->second);
    return it->second;
}

void NetworkOutput::recordErrorLocked(std::string error)
{
    m_lastError = std::move(error);
    m_lastErrorAt = std::chrono::system_clock::now();
}

} // namespace brxnet
