// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The plugin's engine: keeps the channel values, sends a frame when it
// changes (on the caller's thread), and refreshes unchanged data from a
// worker thread of its own. All shared state sits behind one mutex; sends
// are non-blocking, so a caller never waits longer than one sendto. Host
// names are looked up on detached threads that nobody waits for.
#include "broadcast_check.h"
#include "detached_lookup.h"
#include "dmx_frame.h"
#include "frame_gate.h"
#include "network_settings.h"
#include "refresh_schedule.h"
#include "udp_endpoint.h"
#include "udp_sender.h"
#include "worker_timer.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <utility>

namespace brxnet {

struct OutputStatus
{
    bool configured = false;
    bool lookingUp = false;    // a host name is being looked up ...
    std::string lookupHost;    // ... this one
    bool lookupFailed = false; // ... and the last try found nothing (lastError says why)
    std::string destination;   // what is sent where, for the user; empty while none
    uint64_t packetsSent = 0;
    bool sendFailing = false; // the last send failed and none has worked since
    std::string lastError;    // empty when none
    std::chrono::system_clock::time_point lastErrorAt;
};

class NetworkOutput
{
public:
    // How long a failed name lookup waits before it is tried again.
    static constexpr std::chrono::seconds kLookupRetry{10};
    static constexpr const char *kSourceName = "Rivelta";

    // timer: how the worker waits (none: the steady clock); isBroadcast:
    // which unicast targets are refused as a network's broadcast address.
    explicit NetworkOutput(Resolver resolver = resolveHost, std::shared_ptr<WorkerTimer> timer = nullptr,
                           BroadcastTest isBroadcast = isLocalBroadcast);
    ~NetworkOutput(); // stop()
    NetworkOutput(const NetworkOutput &) = delete;
    NetworkOutput &operator=(const NetworkOutput &) = delete;

    // Takes new settings. A stream to a destination that changes is ended
    // first as at stop(). A unicast target that is a broadcast address (the
    // Configure dialog refuses it; a hand-edited file may hold it) gets
    // nothing, and the status says why. `resolved` is the host as already looked up; without
    // it a literal address is used at once and a name is looked up by the
    // worker, so a playback tick never waits for a name server.
    void apply(const NetworkSettings &settings, std::optional<Endpoint> resolved = std::nullopt);

    // One BRX_datain call. Channel 32 ends the frame; a changed frame is sent
    // at once, or, when it comes sooner than the maximum frame rate allows,
    // by the worker at the next allowed moment (the latest frame by then).
    void channel(int32_t channel, uint8_t value);

    // Blackout, then the protocol's end of stream, then the worker is joined
    // and the socket closed. Nothing is sent afterwards. Never waits for a
    // name lookup: one under way is abandoned and its answer dropped.
    void stop();

    OutputStatus status() const;

private:
    using TimePoint = WorkerTimer::TimePoint;
    struct Target
    {
        Protocol protocol = Protocol::Sacn;
        uint16_t universe = 1;
        int startAddress = 1;
        ValueMode values = ValueMode::OnOff;
        std::string interfaceAddress;
        std::string host; // as typed; empty for multicast
        Endpoint to;
        bool started = false; // something has gone out on it
    };
    struct Lookup
    {
        Target target;
        std::string host;
        uint16_t port = 0;
        uint64_t generation = 0;
        TimePoint notBefore;
        bool inFlight = false; // asked, no answer yet
        bool failed = false;   // the last answer found nothing
    };
    void applyLocked(const NetworkSettings &settings, std::optional<Endpoint> resolved);
    void run();
    void startLookupLocked();
    void lookupAnsweredLocked(uint64_t generation, const Resolution &answer);
    std::optional<TimePoint> nextMomentLocked() const;
    void wakeWorkerIfSoonerLocked();
    void installLocked(Target target);
    void endStreamLocked();
    void offerFrameLocked();
    void sendFrameLocked(TimePoint now);
    void sendHeldFrameLocked(TimePoint now);
    void sendRefreshLocked(TimePoint now);
    void buildLocked(std::span<const uint8_t> levels, uint8_t options);
    void transmitLocked();
    uint8_t nextSequenceLocked();
    void recordErrorLocked(std::string error);

    const Resolver m_resolver;
    const std::shared_ptr<WorkerTimer> m_timer;
    const BroadcastTest m_isBroadcast;
    ChannelFrame m_incoming; // caller's thread only

    mutable std::mutex m_mutex;
    bool m_quit = false;
    bool m_asleep = false;                  // the worker waits in m_timer->wait()
    std::optional<TimePoint> m_asleepUntil; // ... until then (none: until woken)
    bool m_stopped = false;
    uint64_t m_generation = 0;
    bool m_configured = false;
    std::array<uint8_t, 16> m_cid{};
    std::optional<Target> m_target;
    std::optional<Lookup> m_lookup;
    DetachedLookup m_inFlight; // the last lookup started; abandoned when superseded or stopped
    ChannelFrame m_frame;      // the last complete frame
    bool m_haveFrame = false;
    SlotBuffer m_sentSlots{}; // what the last data packet carried
    std::size_t m_sentCount = 0;
    std::array<uint8_t, 638> m_packet{};
    std::size_t m_packetLength = 0;
    std::map<std::pair<Protocol, uint16_t>, uint8_t> m_sequences;
    RefreshSchedule m_schedule;
    FrameGate m_gate; // the maximum frame rate
    UdpSender m_socket;
    uint64_t m_packetsSent = 0;
    bool m_sendFailing = false;
    std::string m_lastError;
    std::chrono::system_clock::time_point m_lastErrorAt;

    std::thread m_worker; // last: starts once everything above exists
};

} // namespace brxnet
