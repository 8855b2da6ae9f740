// SPDX-License-Identifier: GPL-3.0-or-later
#include "network_output.h"

#include "artnet_packet.h"
#include "sacn_packet.h"

#include <algorithm>
#include <cstring>

namespace brxnet {
namespace {

uint16_t portOf(Protocol p) { return p == Protocol::Sacn ? sacn::kPort : artnet::kPort; }

// The same receiver and universe: the stream goes on.
bool sameStream(const auto &a, const auto &b)
{
    return a.protocol == b.protocol && a.universe == b.universe && a.to == b.to &&
           a.interfaceAddress == b.interfaceAddress;
}

} // namespace

NetworkOutput::NetworkOutput(Resolver resolver, std::shared_ptr<WorkerTimer> timer, BroadcastTest isBroadcast)
    : resolver_(std::move(resolver)),
      timer_(timer ? std::move(timer) : std::make_shared<SteadyWorkerTimer>()),
      isBroadcast_(std::move(isBroadcast)),
      worker_([this] { run(); })
{
}

NetworkOutput::~NetworkOutput() { stop(); }

void NetworkOutput::apply(const NetworkSettings &settings, std::optional<Endpoint> resolved)
{
    DetachedLookup superseded;
    {
        std::lock_guard lock(mutex_);
        if (stopped_)
            return;
        superseded = std::move(inFlight_);
        applyLocked(settings, resolved);
    }
    superseded.abandon(); // its answer would be for settings that are gone
}

void NetworkOutput::applyLocked(const NetworkSettings &settings, std::optional<Endpoint> resolved)
{
    ++generation_;
    lookup_.reset();
    configured_ = settings.configured;
    const QByteArray cid = settings.cid.toRfc4122();
    if (cid.size() == int(cid_.size()))
        std::memcpy(cid_.data(), cid.constData(), cid_.size());
    if (!settings.configured) {
        endStreamLocked();
        return;
    }

    gate_.setInterval(FrameInterval(settings.maxFrameRate, SlotCount(settings.startAddress)));
    Target t;
    t.protocol = settings.protocol;
    t.universe = uint16_t(settings.universe);
    t.startAddress = settings.startAddress;
    t.values = settings.values;
    const uint16_t port = portOf(settings.protocol);
    if (settings.protocol == Protocol::Sacn && settings.multicast) {
        t.to = Ipv4Endpoint(sacn::MulticastGroup(t.universe), sacn::kPort);
        t.interfaceAddress = settings.multicastInterface.toStdString();
    } else if (resolved) {
        t.host = settings.host.trimmed().toStdString();
        t.to = *resolved;
    } else {
        const std::string host = settings.host.trimmed().toStdString();
        t.host = host;
        Resolution r = ResolveNumericHost(host, port);
        if (!r.ok) {
            endStreamLocked();
            lookup_ = Lookup{t, host, port, generation_, timer_->now()};
            wakeWorkerIfSoonerLocked();
            return;
        }
        t.to = r.endpoint;
    }

    if (target_ && sameStream(*target_, t)) {
        // Same receiver: keep the stream (no blackout flash), take the new layout.
        target_->startAddress = t.startAddress;
        target_->values = t.values;
        if (haveFrame_)
            offerFrameLocked();
        return;
    }
    endStreamLocked();
    installLocked(std::move(t));
}

void NetworkOutput::channel(int32_t channel, uint8_t value)
{
    if (!incoming_.set(channel, value))
        return;
    std::lock_guard lock(mutex_);
    frame_ = incoming_;
    haveFrame_ = true;
    if (!target_)
        return;
    SlotBuffer levels;
    const std::size_t n = frame_.toSlots(target_->startAddress, target_->values, levels);
    if (target_->started && n == sentCount_ && std::equal(levels.begin(), levels.begin() + n, sentSlots_.begin())) {
        gate_.release(); // back to what is on the wire: a held change need not go
        return;          // unchanged: the worker keeps it alive
    }
    offerFrameLocked();
}

void NetworkOutput::offerFrameLocked()
{
    const TimePoint now = timer_->now();
    if (gate_.open(now)) {
        sendFrameLocked(now);
        gate_.sent(now);
    } else
        gate_.hold(); // the worker sends the latest frame when the gate opens
    wakeWorkerIfSoonerLocked();
}

void NetworkOutput::stop()
{
    DetachedLookup unanswered;
    {
        std::lock_guard lock(mutex_);
        if (stopped_)
            return;
        quit_ = true;
        unanswered = std::move(inFlight_);
        timer_->notify();
    }
    unanswered.abandon(); // never wait for a name server
    if (worker_.joinable())
        worker_.join();
    std::lock_guard lock(mutex_);
    endStreamLocked();
    lookup_.reset();
    stopped_ = true;
}

OutputStatus NetworkOutput::status() const
{
    std::lock_guard lock(mutex_);
    OutputStatus s;
    s.configured = configured_;
    s.lookingUp = lookup_.has_value();
    if (target_) {
        const bool sacn = target_->protocol == Protocol::Sacn;
        s.destination = std::string(sacn ? "sACN universe " : "Art-Net Port-Address ") +
                        std::to_string(target_->universe) + " to " + target_->to.toString();
        if (target_->to.isMulticast())
            s.destination += target_->interfaceAddress.empty()
                                 ? " (multicast)"
                                 : " (multicast through " + target_->interfaceAddress + ")";
    }
    if (lookup_) {
        s.lookupHost = lookup_->host;
        s.lookupFailed = lookup_->failed;
    }
    s.packetsSent = packetsSent_;
    s.sendFailing = sendFailing_;
    s.lastError = lastError_;
    s.lastErrorAt = lastErrorAt_;
    return s;
}

void NetworkOutput::run()
{
    std::unique_lock lock(mutex_);
    while (!quit_) {
        const auto now = timer_->now();
        if (lookup_ && !lookup_->inFlight && lookup_->notBefore <= now) {
            startLookupLocked();
            continue;
        }
        const std::optional<TimePoint> due = nextMomentLocked();
        if (!due || *due > now) {
            asleep_ = true;
            asleepUntil_ = due;
            timer_->wait(lock, due);
            asleep_ = false;
        } else if (gate_.heldDue()) {
            sendHeldFrameLocked(now);
        } else if (gate_.watchDue() && *gate_.watchDue() <= now) {
            gate_.stopWatching();
        } else {
            sendRefreshLocked(now);
        }
    }
}

void NetworkOutput::startLookupLocked()
{
    // A lookup may take seconds, or never end: it runs on a thread of its own
    // that stop() does not wait for.
    lookup_->inFlight = true;
    const uint64_t generation = lookup_->generation;
    inFlight_ = DetachedLookup::start(resolver_, lookup_->host, lookup_->port,
                                      [this, generation](const Resolution &answer) {
                                          std::lock_guard lock(mutex_);
                                          lookupAnsweredLocked(generation, answer);
                                      });
}

void NetworkOutput::lookupAnsweredLocked(uint64_t generation, const Resolution &answer)
{
    if (quit_ || !lookup_ || lookup_->generation != generation)
        return;
    if (answer.ok) {
        Target t = lookup_->target;
        t.to = answer.endpoint;
        lookup_.reset();
        installLocked(std::move(t));
        return;
    }
    recordErrorLocked(answer.error);
    lookup_->inFlight = false;
    lookup_->failed = true;
    lookup_->notBefore = timer_->now() + kLookupRetry;
    wakeWorkerIfSoonerLocked();
}

std::optional<NetworkOutput::TimePoint> NetworkOutput::nextMomentLocked() const
{
    // A held change goes out before any repeat of the older data; while
    // changes come faster than the rate, the worker looks at each opening.
    std::optional<TimePoint> due = gate_.heldDue() ? gate_.heldDue() : schedule_.nextDue();
    if (const auto watch = gate_.watchDue(); watch && !gate_.heldDue())
        due = due ? std::min(*due, *watch) : *watch;
    if (lookup_ && !lookup_->inFlight)
        due = due ? std::min(*due, lookup_->notBefore) : lookup_->notBefore;
    return due;
}

void NetworkOutput::wakeWorkerIfSoonerLocked()
{
    // A later moment needs no wake-up: the worker finds it when it wakes for
    // the earlier one. Waking it per frame cost more than the send itself.
    const std::optional<TimePoint> due = nextMomentLocked();
    if (asleep_ && due && (!asleepUntil_ || *due < *asleepUntil_))
        timer_->notify();
}

void NetworkOutput::installLocked(Target target)
{
    if (!target.to.isMulticast() && isBroadcast_ && isBroadcast_(target.to)) {
        recordErrorLocked(BroadcastRefusal(target.host));
        return;
    }
    std::string error;
    if (!socket_.open(target.to, target.interfaceAddress, &error)) {
        recordErrorLocked(error);
        return;
    }
    target_ = std::move(target);
    if (haveFrame_) {
        const TimePoint now = timer_->now();
        sendFrameLocked(now);
        gate_.sent(now);
    }
    wakeWorkerIfSoonerLocked();
}

void NetworkOutput::endStreamLocked()
{
    schedule_.stop();
    gate_.reset();
    if (target_ && target_->started && socket_.isOpen()) {
        SlotBuffer blackout{};
        const std::size_t n = SlotCount(target_->startAddress);
        buildLocked({blackout.data(), n}, 0);
        transmitLocked();
        if (target_->protocol == Protocol::Sacn) {
            // Receivers let go of the source at once instead of after their timeout.
            for (int i = 0; i < 3; ++i) {
                buildLocked({blackout.data(), n}, sacn::kOptionStreamTerminated);
                transmitLocked();
            }
        }
    }
    target_.reset();
    sendFailing_ = false;
    sentCount_ = 0;
    socket_.close();
}

void NetworkOutput::sendFrameLocked(TimePoint now)
{
    sentCount_ = frame_.toSlots(target_->startAddress, target_->values, sentSlots_);
    buildLocked({sentSlots_.data(), sentCount_}, 0);
    transmitLocked();
    target_->started = true;
    schedule_.dataSent(now);
}

void NetworkOutput::sendHeldFrameLocked(TimePoint now)
{
    sendFrameLocked(now);
    gate_.sentHeld();
}

void NetworkOutput::sendRefreshLocked(TimePoint now)
{
    if (!target_ || packetLength_ == 0) {
        schedule_.stop();
        return;
    }
    const std::size_t offset =
        target_->protocol == Protocol::Sacn ? sacn::kSequenceOffset : artnet::kSequenceOffset;
    packet_[offset] = nextSequenceLocked();
    transmitLocked();
    schedule_.refreshSent(now);
}

void NetworkOutput::buildLocked(std::span<const uint8_t> levels, uint8_t options)
{
    const uint8_t sequence = nextSequenceLocked();
    if (target_->protocol == Protocol::Sacn) {
        const sacn::Source source{cid_, kSourceName, sacn::kDefaultPriority};
        packetLength_ = sacn::BuildDataPacket(packet_, source, target_->universe, sequence, options, levels);
    } else {
        packetLength_ = artnet::BuildDmxPacket(packet_, target_->universe, sequence, levels);
    }
}

void NetworkOutput::transmitLocked()
{
    std::string error;
    sendFailing_ = !socket_.send(packet_.data(), packetLength_, target_->to, &error);
    if (!sendFailing_)
        ++packetsSent_;
    else
        recordErrorLocked(std::move(error));
}

uint8_t NetworkOutput::nextSequenceLocked()
{
    const auto key = std::make_pair(target_->protocol, target_->universe);
    auto [it, fresh] = sequences_.try_emplace(key, target_->protocol == Protocol::Sacn ? 0 : 1);
    if (!fresh)
        it->second = target_->protocol == Protocol::Sacn ? uint8_t(it->second + 1)
                                                          : artnet::NextSequence(it->second);
    return it->second;
}

void NetworkOutput::recordErrorLocked(std::string error)
{
    lastError_ = std::move(error);
    lastErrorAt_ = std::chrono::system_clock::now();
}

} // namespace brxnet
