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
class OlaLink::Worker
{
public:
    Worker(OlaLink &link) : m_link(link), m_connector(&m_ss), m_wake(link.m_wakeFd)
    {
        m_wake.SetOnData(ola::NewCallback(this, &Worker::onWake));
        m_ss.AddReadDescriptor(&m_wake);
        m_ss.RegisterRepeatingTimeout(kRetryMilliseconds, ola::NewCallback(this, &Worker::onRetryTimer));
    }

    ~Worker()
    {
        m_connector.CancelAll();
        m_ss.RemoveReadDescriptor(&m_wake);
    }

    void run()
    {
        startConnect();
        m_ss.Run();
        disconnect();
        m_ss.DrainCallbacks(); // while the members they use still exist
    }

private:
    bool onRetryTimer()
    {
        {
            std::lock_guard lock(m_link.m_mutex);
            if (m_link.m_quit) { // a wake that never came cannot keep stop() waiting
                m_ss.Terminate();
                return false;
            }
        }
        if (!m_client && !m_connecting)
            startConnect();
        else if (currentNeedsResending())
            sendFrame(*m_current);
        return true; // keep the timer
    }

    void startConnect()
    {
        m_connecting = true;
        const ola::network::IPV4SocketAddress olad(ola::network::IPV4Address::Loopback(), m_link.m_port);
        m_connector.Connect(olad, ola::TimeInterval(0, kConnectTimeoutMilliseconds * 1000),
                            ola::NewSingleCallback(this, &Worker::onConnectDone));
    }

    void onConnectDone(int fd, int error)
    {
        m_connecting = false;
        if (fd < 0) {
            std::lock_guard lock(m_link.m_mutex);
            if (m_link.m_status.state != LinkState::Lost)
                m_link.m_status.state = LinkState::NotRunning;
            m_link.m_status.lastError = error ? std::strerror(error) : "olad did not answer";
            return;
        }
        // Writes must never wait for olad: a full socket ends the connection instead.
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
        m_socket = std::make_unique<ola::network::TCPSocket>(fd);
        m_socket->SetNoDelay();
        m_client = std::make_unique<ola::client::OlaClient>(m_socket.get());
        m_ss.AddReadDescriptor(m_socket.get());
        m_client->Setup();
        m_client->SetCloseHandler(ola::NewSingleCallback(this, &Worker::onClosed, ++m_session));
        {
            std::lock_guard lock(m_link.m_mutex);
            m_link.m_connected = true;
            m_link.m_status.state = LinkState::Connected;
            m_link.m_status.lastError.clear();
        }
        onWake();
        if (currentNeedsResending()) // olad may have restarted: it holds nothing of ours
            sendFrame(*m_current);
    }

    // From inside OLA's own call stack: the client must not be destroyed here.
    void onClosed(uint64_t session)
    {
        if (session != m_session)
            return;
        m_broken = true; // no more sends on it
        if (m_quitting) {
            m_ss.Terminate();
            return;
        }
        m_ss.Execute(ola::NewSingleCallback(this, &Worker::onClosedLater, session));
    }

    void onClosedLater(uint64_t session)
    {
        if (session != m_session || !m_client)
            return;
        disconnect();
        std::lock_guard lock(m_link.m_mutex);
        m_link.m_status.state = LinkState::Lost;
        m_link.m_status.lastError = "olad closed the connection";
    }

    void disconnect()
    {
        if (!m_client)
            return;
        ++m_session; // late answers of this connection are ignored
        m_broken = false;
        m_awaitingAnswer = false;
        m_confirmedUniverse.reset();
        m_ss.RemoveReadDescriptor(m_socket.get());
        m_client.reset();
        m_socket.reset();
        std::lock_guard lock(m_link.m_mutex);
        m_link.m_connected = false;
        m_link.m_status.missingUniverse.reset();
        if (m_link.m_status.universeList.pending) {
            m_link.m_status.universeList.pending = false;
            m_link.m_status.universeList.error = "The connection to olad was lost.";
        }
    }

    void onWake()
    {
        uint64_t count = 0;
        [[maybe_unused]] ssize_t n = read(m_link.m_wakeFd, &count, sizeof count);
        std::optional<Outgoing> dark;
        bool fresh = false, list = false, quit = false;
        {
            std::lock_guard lock(m_link.m_mutex);
            m_link.m_wakePending = false;
            if (m_link.m_latest) {
                m_current = std::move(m_link.m_latest);
                m_link.m_latest.reset();
                fresh = true;
            }
            if (m_client) {
                dark = std::move(m_link.m_dark);
                m_link.m_dark.reset();
                list = m_link.m_listRequested;
                m_link.m_listRequested = false;
                if (list)
                    m_link.m_status.universeList.pending = true;
            }
            quit = m_link.m_quit;
        }
        if (m_client) {
            if (dark)
                sendFrame(*dark);
            if (m_current && fresh)
                sendFrame(*m_current);
            if (list && m_client && !m_broken)
                m_client->FetchUniverseList(ola::NewSingleCallback(this, &Worker::onUniverses, m_session));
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
        if (m_quitting)
            return;
        m_quitting = true;
        m_ss.RegisterSingleTimeout(kGoodbyeMilliseconds,
                                   ola::NewSingleCallback(&m_ss, &ola::io::SelectServer::Terminate));
        if (!m_client || m_broken) {
            m_ss.Terminate();
            return;
        }
        if (!m_current) {
            shutdown(m_socket->ReadDescriptor(), SHUT_WR);
            return;
        }
        ola::client::SendDMXArgs args(ola::NewSingleCallback(this, &Worker::onGoodbyeAnswered));
        m_client->SendDMX(m_current->universe,
                          ola::DmxBuffer(m_current->frame.values.data(), unsigned(m_current->frame.size)), args);
    }

    void onGoodbyeAnswered(const ola::client::Result &)
    {
        if (m_client && !m_broken)
            shutdown(m_socket->ReadDescriptor(), SHUT_WR);
    }

    // A frame for a universe that olad has not yet confirmed in this
    // connection goes with an answer: olad drops data for a universe it does
    // not have (not patched yet, or its plugins still starting after a
    // restart), and the answer says so. Such a frame is sent again every
    // second until olad takes it. Frames for a confirmed universe stream.
    void sendFrame(const Outgoing &out)
    {
        if (!m_client || m_broken)
            return;
        const ola::DmxBuffer buffer(out.frame.values.data(), unsigned(out.frame.size));
        if (m_confirmedUniverse == out.universe || m_awaitingAnswer) {
            m_client->SendDMX(out.universe, buffer, ola::client::SendDMXArgs());
        } else {
            m_awaitingAnswer = true;
            m_client->SendDMX(out.universe, buffer,
                              ola::client::SendDMXArgs(
                                  ola::NewSingleCallback(this, &Worker::onFrameAnswered, m_session, out.universe)));
        }
        if (m_broken)
            return;
        std::lock_guard lock(m_link.m_mutex);
        ++m_link.m_status.framesSent;
    }

    void onFrameAnswered(uint64_t session, unsigned universe, const ola::client::Result &result)
    {
        if (session != m_session)
            return;
        m_awaitingAnswer = false;
        if (result.Success())
            m_confirmedUniverse = universe;
        std::lock_guard lock(m_link.m_mutex);
        m_link.m_status.missingUniverse = result.Success() ? std::nullopt : std::optional<unsigned>(universe);
    }

    bool currentNeedsResending() const
    {
        return m_client && !m_broken && !m_awaitingAnswer && m_current && m_confirmedUniverse != m_current->universe;
    }

    void onUniverses(uint64_t session, const ola::client::Result &result,
                     const std::vector<ola::client::OlaUniverse> &universes)
    {
        if (session != m_session || !m_client)
            return;
        if (!result.Success()) {
            finishList({}, result.Error());
            return;
        }
        m_fetched.clear();
        for (const auto &u : universes)
            m_fetched.push_back(UniverseInfo{u.Id(), u.Name(), {}});
        m_client->FetchDeviceInfo(ola::OLA_PLUGIN_ALL, ola::NewSingleCallback(this, &Worker::onDevices, session));
    }

    void onDevices(uint64_t session, const ola::client::Result &result,
                   const std::vector<ola::client::OlaDevice> &devices)
    {
        if (session != m_session || !m_client)
            return;
        if (!result.Success()) {
            finishList({}, result.Error());
            return;
        }
        auto patched = devicesByUniverse(devices);
        for (UniverseInfo &u : m_fetched)
            u.devices = std::move(patched[u.id]);
        finishList(std::move(m_fetched), {});
    }

    void finishList(std::vector<UniverseInfo> universes, std::string error)
    {
        std::lock_guard lock(m_link.m_mutex);
        UniverseList &list = m_link.m_status.universeList;
        list.pending = false;
        ++list.generation;
        list.error = std::move(error);
        if (list.error.empty())
            list.universes = std::move(universes);
    }

    OlaLink &m_link;
    ola::io::SelectServer m_ss;
    ola::network::TCPConnector m_connector;
    ola::io::UnmanagedFileDescriptor m_wake;
    std::unique_ptr<ola::network::TCPSocket> m_socket;
    std::unique_ptr<ola::client::OlaClient> m_client;
    bool m_connecting = false;
    bool m_broken = false; // closed under us; torn down on the next loop
    bool m_quitting = false;
    bool m_awaitingAnswer = false;               // a frame with an answer is on its way
    std::optional<unsigned> m_confirmedUniverse; // olad took a frame for it in this connection
    uint64_t m_session = 0;                      // grows with every connection and every disconnection
    std::optional<Outgoing> m_current;           // what the universe should show
    std::vector<UniverseInfo> m_fetched;
};

OlaLink::OlaLink(uint16_t port)
    : m_port(port), m_wakeFd(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)), m_thread([this] {
          Worker worker(*this);
          worker.run();
      })
{}

OlaLink::~OlaLink()
{
    stop();
}

void OlaLink::wakeLocked()
{
    if (m_wakePending)
        return;
    m_wakePending = true;
    const uint64_t one = 1;
    [[maybe_unused]] ssize_t n = write(m_wakeFd, &one, sizeof one);
}

void OlaLink::send(unsigned universe, const SlotFrame &frame)
{
    std::lock_guard lock(m_mutex);
    if (m_quit)
        return;
    m_latest = Outgoing{universe, frame};
    if (m_connected)
        wakeLocked(); // else the worker takes it when it connects
}

void OlaLink::darken(unsigned universe, const SlotFrame &dark)
{
    std::lock_guard lock(m_mutex);
    if (m_quit || !m_connected)
        return; // a restarted olad holds nothing to switch off
    m_dark = Outgoing{universe, dark};
    wakeLocked();
}

void OlaLink::requestUniverses()
{
    std::lock_guard lock(m_mutex);
    if (m_quit)
        return;
    m_listRequested = true;
    if (m_connected)
        m_status.universeList.pending = true;
    wakeLocked();
}

void OlaLink::stop()
{
    {
        std::lock_guard lock(m_mutex);
        if (m_stopped)
            return;
        m_stopped = true;
        m_quit = true;
        m_wakePending = false; // this wake must reach the worker
        wakeLocked();
    }
    if (m_thread.joinable())
        m_thread.join();
    close(m_wakeFd);
}

LinkStatus OlaLink::status() const
{
    std::lock_guard lock(m_mutex);
    return m_status;
}

} // namespace brxola
