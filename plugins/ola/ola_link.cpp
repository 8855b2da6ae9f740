// SPDX-License-Identifier: GPL-3.0-or-later
#include "ola_link.h"

#include <ola/Callback.h>
#include <ola/DmxBuffer.h>
#include <ola/client/OlaClient.h>
#include <ola/io/SelectServer.h>
#include <ola/network/IPV4Address.h>
#include <ola/network/SocketAddress.h>
#include <ola/network/TCPConnector.h>
#include <ola/network/TCPSocket.h>
#include <ola/plugin_id.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace brxola {
namespace {

// An attempt that hangs (a full listen queue) is given up before the next one.
constexpr int kConnectTimeoutMilliseconds = 900;
// The longest the last frames wait for olad to take them when the plugin stops.
constexpr int kGoodbyeMilliseconds = 20;

std::string portText(const char *direction, const ola::client::OlaPort &port)
{
    return std::string(direction) + " port " + std::to_string(port.Id());
}

// "Device name (output port 0)" for every port patched to a universe.
std::map<unsigned, std::vector<std::string>> devicesByUniverse(const std::vector<ola::client::OlaDevice> &devices)
{
    std::map<unsigned, std::vector<std::string>> out;
    for (const auto &d : devices) {
        for (const auto &p : d.OutputPorts())
            if (p.IsActive())
                out[p.Universe()].push_back(d.Name() + " (" + portText("output", p) + ")");
        for (const auto &p : d.InputPorts())
            if (p.IsActive())
                out[p.Universe()].push_back(d.Name() + " (" + portText("input", p) + ")");
    }
    return out;
}

} // namespace

// Everything here runs on the worker thread, inside the select server.
class OlaLink::Worker {
public:
    Worker(OlaLink &link)
        : link_(link), connector_(&ss_), wake_(link.wakeFd_)
    {
        wake_.SetOnData(ola::NewCallback(this, &Worker::onWake));
        ss_.AddReadDescriptor(&wake_);
        ss_.RegisterRepeatingTimeout(kRetryMilliseconds, ola::NewCallback(this, &Worker::onRetryTimer));
    }

    ~Worker()
    {
        connector_.CancelAll();
        ss_.RemoveReadDescriptor(&wake_);
    }

    void run()
    {
        startConnect();
        ss_.Run();
        disconnect();
        ss_.DrainCallbacks(); // while the members they use still exist
    }

private:
    bool onRetryTimer()
    {
        {
            std::lock_guard lock(link_.mutex_);
            if (link_.quit_) { // a wake that never came cannot keep stop() waiting
                ss_.Terminate();
                return false;
            }
        }
        if (!client_ && !connecting_)
            startConnect();
        else if (currentNeedsResending())
            sendFrame(*current_);
        return true; // keep the timer
    }

    void startConnect()
    {
        connecting_ = true;
        const ola::network::IPV4SocketAddress olad(ola::network::IPV4Address::Loopback(), link_.port_);
        connector_.Connect(olad, ola::TimeInterval(0, kConnectTimeoutMilliseconds * 1000),
                           ola::NewSingleCallback(this, &Worker::onConnectDone));
    }

    void onConnectDone(int fd, int error)
    {
        connecting_ = false;
        if (fd < 0) {
            std::lock_guard lock(link_.mutex_);
            if (link_.status_.state != LinkState::Lost)
                link_.status_.state = LinkState::NotRunning;
            link_.status_.lastError = error ? std::strerror(error) : "olad did not answer";
            return;
        }
        // Writes must never wait for olad: a full socket ends the connection instead.
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
        socket_ = std::make_unique<ola::network::TCPSocket>(fd);
        socket_->SetNoDelay();
        client_ = std::make_unique<ola::client::OlaClient>(socket_.get());
        ss_.AddReadDescriptor(socket_.get());
        client_->Setup();
        client_->SetCloseHandler(ola::NewSingleCallback(this, &Worker::onClosed, ++session_));
        {
            std::lock_guard lock(link_.mutex_);
            link_.connected_ = true;
            link_.status_.state = LinkState::Connected;
            link_.status_.lastError.clear();
        }
        onWake();
        if (currentNeedsResending()) // olad may have restarted: it holds nothing of ours
            sendFrame(*current_);
    }

    // From inside OLA's own call stack: the client must not be destroyed here.
    void onClosed(uint64_t session)
    {
        if (session != session_)
            return;
        broken_ = true; // no more sends on it
        if (quitting_) {
            ss_.Terminate();
            return;
        }
        ss_.Execute(ola::NewSingleCallback(this, &Worker::onClosedLater, session));
    }

    void onClosedLater(uint64_t session)
    {
        if (session != session_ || !client_)
            return;
        disconnect();
        std::lock_guard lock(link_.mutex_);
        link_.status_.state = LinkState::Lost;
        link_.status_.lastError = "olad closed the connection";
    }

    void disconnect()
    {
        if (!client_)
            return;
        ++session_; // late answers of this connection are ignored
        broken_ = false;
        awaitingAnswer_ = false;
        confirmedUniverse_.reset();
        ss_.RemoveReadDescriptor(socket_.get());
        client_.reset();
        socket_.reset();
        std::lock_guard lock(link_.mutex_);
        link_.connected_ = false;
        link_.status_.missingUniverse.reset();
        if (link_.status_.universeList.pending) {
            link_.status_.universeList.pending = false;
            link_.status_.universeList.error = "The connection to olad was lost.";
        }
    }

    void onWake()
    {
        uint64_t count = 0;
        [[maybe_unused]] ssize_t n = read(link_.wakeFd_, &count, sizeof count);
        std::optional<Outgoing> dark;
        bool fresh = false, list = false, quit = false;
        {
            std::lock_guard lock(link_.mutex_);
            link_.wakePending_ = false;
            if (link_.latest_) {
                current_ = std::move(link_.latest_);
                link_.latest_.reset();
                fresh = true;
            }
            if (client_) {
                dark = std::move(link_.dark_);
                link_.dark_.reset();
                list = link_.listRequested_;
                link_.listRequested_ = false;
                if (list)
                    link_.status_.universeList.pending = true;
            }
            quit = link_.quit_;
        }
        if (client_) {
            if (dark)
                sendFrame(*dark);
            if (current_ && fresh)
                sendFrame(*current_);
            if (list && client_ && !broken_)
                client_->FetchUniverseList(ola::NewSingleCallback(this, &Worker::onUniverses, session_));
        }
        if (quit)
            sayGoodbye();
    }

    // olad drops what a client wrote just before it closed (it sees the close
    // first), so the last frame goes once more with an answer; then our end
    // is shut and olad closes the connection. The worker ends when olad has
    // closed it, or after a short while whatever olad does.
    void sayGoodbye()
    {
        if (quitting_)
            return;
        quitting_ = true;
        ss_.RegisterSingleTimeout(kGoodbyeMilliseconds, ola::NewSingleCallback(&ss_, &ola::io::SelectServer::Terminate));
        if (!client_ || broken_) {
            ss_.Terminate();
            return;
        }
        if (!current_) {
            shutdown(socket_->ReadDescriptor(), SHUT_WR);
            return;
        }
        ola::client::SendDMXArgs args(ola::NewSingleCallback(this, &Worker::onGoodbyeAnswered));
        client_->SendDMX(current_->universe,
                         ola::DmxBuffer(current_->frame.values.data(), unsigned(current_->frame.size)), args);
    }

    void onGoodbyeAnswered(const ola::client::Result &)
    {
        if (client_ && !broken_)
            shutdown(socket_->ReadDescriptor(), SHUT_WR);
    }

    // A frame for a universe that olad has not yet confirmed in this
    // connection goes with an answer: olad drops data for a universe it does
    // not have (not patched yet, or its plugins still starting after a
    // restart), and the answer says so. Such a frame is sent again every
    // second until olad takes it. Frames for a confirmed universe stream.
    void sendFrame(const Outgoing &out)
    {
        if (!client_ || broken_)
            return;
        const ola::DmxBuffer buffer(out.frame.values.data(), unsigned(out.frame.size));
        if (confirmedUniverse_ == out.universe || awaitingAnswer_) {
            client_->SendDMX(out.universe, buffer, ola::client::SendDMXArgs());
        } else {
            awaitingAnswer_ = true;
            client_->SendDMX(out.universe, buffer, ola::client::SendDMXArgs(ola::NewSingleCallback(
                                                       this, &Worker::onFrameAnswered, session_, out.universe)));
        }
        if (broken_)
            return;
        std::lock_guard lock(link_.mutex_);
        ++link_.status_.framesSent;
    }

    void onFrameAnswered(uint64_t session, unsigned universe, const ola::client::Result &result)
    {
        if (session != session_)
            return;
        awaitingAnswer_ = false;
        if (result.Success())
            confirmedUniverse_ = universe;
        std::lock_guard lock(link_.mutex_);
        link_.status_.missingUniverse = result.Success() ? std::nullopt : std::optional<unsigned>(universe);
    }

    bool currentNeedsResending() const
    {
        return client_ && !broken_ && !awaitingAnswer_ && current_ && confirmedUniverse_ != current_->universe;
    }

    void onUniverses(uint64_t session, const ola::client::Result &result,
                     const std::vector<ola::client::OlaUniverse> &universes)
    {
        if (session != session_ || !client_)
            return;
        if (!result.Success()) {
            finishList({}, result.Error());
            return;
        }
        fetched_.clear();
        for (const auto &u : universes)
            fetched_.push_back(UniverseInfo{u.Id(), u.Name(), {}});
        client_->FetchDeviceInfo(ola::OLA_PLUGIN_ALL, ola::NewSingleCallback(this, &Worker::onDevices, session));
    }

    void onDevices(uint64_t session, const ola::client::Result &result,
                   const std::vector<ola::client::OlaDevice> &devices)
    {
        if (session != session_ || !client_)
            return;
        if (!result.Success()) {
            finishList({}, result.Error());
            return;
        }
        auto patched = devicesByUniverse(devices);
        for (UniverseInfo &u : fetched_)
            u.devices = std::move(patched[u.id]);
        finishList(std::move(fetched_), {});
    }

    void finishList(std::vector<UniverseInfo> universes, std::string error)
    {
        std::lock_guard lock(link_.mutex_);
        UniverseList &list = link_.status_.universeList;
        list.pending = false;
        ++list.generation;
        list.error = std::move(error);
        if (list.error.empty())
            list.universes = std::move(universes);
    }

    OlaLink &link_;
    ola::io::SelectServer ss_;
    ola::network::TCPConnector connector_;
    ola::io::UnmanagedFileDescriptor wake_;
    std::unique_ptr<ola::network::TCPSocket> socket_;
    std::unique_ptr<ola::client::OlaClient> client_;
    bool connecting_ = false;
    bool broken_ = false; // closed under us; torn down on the next loop
    bool quitting_ = false;
    bool awaitingAnswer_ = false;              // a frame with an answer is on its way
    std::optional<unsigned> confirmedUniverse_; // olad took a frame for it in this connection
    uint64_t session_ = 0; // grows with every connection and every disconnection
    std::optional<Outgoing> current_; // what the universe should show
    std::vector<UniverseInfo> fetched_;
};

OlaLink::OlaLink(uint16_t port)
    : port_(port), wakeFd_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)),
      thread_([this] {
          Worker worker(*this);
          worker.run();
      })
{
}

OlaLink::~OlaLink() { stop(); }

void OlaLink::wakeLocked()
{
    if (wakePending_)
        return;
    wakePending_ = true;
    const uint64_t one = 1;
    [[maybe_unused]] ssize_t n = write(wakeFd_, &one, sizeof one);
}

void OlaLink::send(unsigned universe, const SlotFrame &frame)
{
    std::lock_guard lock(mutex_);
    if (quit_)
        return;
    latest_ = Outgoing{universe, frame};
    if (connected_)
        wakeLocked(); // else the worker takes it when it connects
}

void OlaLink::darken(unsigned universe, const SlotFrame &dark)
{
    std::lock_guard lock(mutex_);
    if (quit_ || !connected_)
        return; // a restarted olad holds nothing to switch off
    dark_ = Outgoing{universe, dark};
    wakeLocked();
}

void OlaLink::requestUniverses()
{
    std::lock_guard lock(mutex_);
    if (quit_)
        return;
    listRequested_ = true;
    if (connected_)
        status_.universeList.pending = true;
    wakeLocked();
}

void OlaLink::stop()
{
    {
        std::lock_guard lock(mutex_);
        if (stopped_)
            return;
        stopped_ = true;
        quit_ = true;
        wakePending_ = false; // this wake must reach the worker
        wakeLocked();
    }
    if (thread_.joinable())
        thread_.join();
    close(wakeFd_);
}

LinkStatus OlaLink::status() const
{
    std::lock_guard lock(mutex_);
    return status_;
}

} // namespace brxola
