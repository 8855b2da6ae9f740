// SPDX-License-Identifier: GPL-3.0-or-later
#include "web_server.h"

#include "event_pacer.h"
#include "request_body.h"
#include "status_json.h"

#include <httplib.h>

#include <sys/socket.h>

namespace rivelta::web {

namespace {

// Connects the HTTP library to WebApi. The constructor sets limits, default headers and handlers;
// start() binds the port and listens on a thread of its own; stop() ends that thread. Each request
// is copied into a WebRequest, answered by WebApi and copied back, unless the answer asks for an
// event stream, which then writes the status whenever the pacer says one is due. The atomic
// m_streams counts open streams across the library's threads.
constexpr std::chrono::seconds kReadTimeout{5};
constexpr std::chrono::seconds kWriteTimeout{5};
// An idle connection holds a thread, and stopping waits for it: short.
constexpr time_t kKeepAliveSeconds = 1;
constexpr size_t kKeepAliveRequests = 100;

// A header that did not come gives an empty array, which WebApi takes as absent; of a repeated
// header the first value is used.
QByteArray header(const httplib::Request &request, const char *name)
{
    return QByteArray::fromStdString(request.get_header_value(name));
}

WebRequest webRequest(const httplib::Request &request)
{
    WebRequest result;
    result.method = QByteArray::fromStdString(request.method);
    result.path = QByteArray::fromStdString(request.path);
    result.host = header(request, "Host");
    result.hostCount = int(request.get_header_value_count("Host"));
    result.origin = header(request, "Origin");
    result.fetchSite = header(request, "Sec-Fetch-Site");
    result.contentType = header(request, "Content-Type");
    result.token = header(request, kTokenHeader);
    result.body = QByteArray::fromStdString(request.body);
    result.peer = QString::fromStdString(request.remote_addr);
    return result;
}

void writeResponse(const WebResponse &from, httplib::Response &to)
{
    to.status = from.status;
    for (const auto &[name, value] : from.headers)
        to.set_header(name.toStdString(), value.toStdString());
    to.set_content(from.body.toStdString(), from.contentType.toStdString());
}

// The library's own refusals (a body over the limit, an over-long address,
// a request it cannot read) get the API's JSON error too.
QString libraryErrorReason(int status)
{
    switch (status) {
    case 413:
        return QStringLiteral("the body is larger than 64 KiB");
    case 414:
        return QStringLiteral("the address is too long");
    case 404:
        return QStringLiteral("no such page");
    case 400:
        return QStringLiteral("the request could not be read");
    default:
        return QStringLiteral("the request failed");
    }
}

httplib::Headers defaultHeaders()
{
    httplib::Headers headers;
    for (const auto &[name, value] : safeHeaders())
        headers.emplace(name.toStdString(), value.toStdString());
    return headers;
}

} // namespace

// Keeps the HTTP library out of the header. The destructor has to be defined in this file, where
// Impl is complete, for unique_ptr to delete it.
struct WebServer::Impl
{
    httplib::Server server;
    int port = 0;
};

WebServer::WebServer(WebApi &api) : m_api(api), m_impl(std::make_unique<Impl>())
{
    httplib::Server &server = m_impl->server;
    // The library takes ownership of the pool returned here and deletes it.
    server.new_task_queue = [] { return new httplib::ThreadPool(kServerThreads); };
    server.set_payload_max_length(size_t(kMaxBodyBytes));
    server.set_read_timeout(kReadTimeout);
    server.set_write_timeout(kWriteTimeout);
    server.set_keep_alive_timeout(kKeepAliveSeconds);
    server.set_keep_alive_max_count(kKeepAliveRequests);
    server.set_default_headers(defaultHeaders());
    // SO_REUSEADDR alone: the library's default also sets SO_REUSEPORT,
    // which would let another program of the same user share the port.
    server.set_socket_options([](socket_t socket) {
        const int yes = 1;
        setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    server.set_error_handler(
        httplib::Server::HandlerWithResponse([](const httplib::Request &, httplib::Response &response) {
            // The library calls this for WebApi's own error answers too. Those already have a body
            // and must stay as they are; only an empty one is filled in.
            if (!response.body.empty())
                return httplib::Server::HandlerResponse::Unhandled;
            writeResponse(errorResponse(response.status, libraryErrorReason(response.status)), response);
            return httplib::Server::HandlerResponse::Handled;
        }));
    // A body announced larger than the limit is refused before any of it
    // is read (the library would read and drop it all first).
    server.set_pre_routing_handler([](const httplib::Request &request, httplib::Response &response) {
        // A body sent without a length, such as a chunked one, passes here and is bounded by
        // set_payload_max_length() while it is read.
        if (!request.has_header("Content-Length"))
            return httplib::Server::HandlerResponse::Unhandled;
        bool ok = false;
        const qlonglong length = QByteArray::fromStdString(request.get_header_value("Content-Length")).toLongLong(&ok);
        if (ok && length >= 0 && length <= kMaxBodyBytes)
            return httplib::Server::HandlerResponse::Unhandled;
        // A number over the limit, such as 70000, gives 413; text that is no number, such as
        // "abc", leaves ok false and gives 400.
        const int status = ok ? 413 : 400;
        writeResponse(errorResponse(status, libraryErrorReason(status)), response);
        // The body is still unread, so on a connection kept open its bytes would be taken for the
        // next request.
        response.set_header("Connection", "close");
        return httplib::Server::HandlerResponse::Handled;
    });
    // The client gets a fixed text; what the exception says stays inside the program.
    server.set_exception_handler([](const httplib::Request &, httplib::Response &response, std::exception_ptr) {
        writeResponse(errorResponse(500, QStringLiteral("the request failed")), response);
    });

    const auto handler = [this](const httplib::Request &request, httplib::Response &response) {
        const WebAnswer answer = m_api.handle(webRequest(request));
        if (!answer.eventStream) {
            writeResponse(answer.response, response);
            return;
        }
        // Counts first and checks afterwards, so two requests cannot both take the last place.
        // fetch_add returns the old value: the 16th stream sees 15 and stays, the 17th sees 16,
        // takes its count back and gets 503.
        if (m_streams.fetch_add(1) >= kMaxEventStreams) {
            m_streams.fetch_sub(1);
            writeResponse(
                errorResponse(503,
                              QStringLiteral("too many pages follow this player: at most %1").arg(kMaxEventStreams)),
                response);
            return;
        }
        // Asks a reverse proxy that knows this header to pass events on at once instead of
        // collecting them.
        response.set_header("X-Accel-Buffering", "no");
        // The library calls the first function again and again until it returns false, and the
        // pacer captured in it remembers what this stream has sent. The second function runs when
        // the library is done with the response, however it ended, and frees the place taken
        // above.
        response.set_chunked_content_provider(
            "text/event-stream",
            [this, pacer = EventPacer()](size_t, httplib::DataSink &sink) mutable {
                PlayerPort &player = m_api.player();
                // Must be read before status(). A change that falls between the two then leaves
                // the count ahead of the one recorded, and another event follows; the other way
                // round it could be missed.
                const uint64_t changes = player.changeCount();
                const WebTime now = WebClock::now();
                if (pacer.due(changes, now)) {
                    const std::string event = "data: " + statusJson(player.status()).toStdString() + "\n\n";
                    pacer.sent(changes, now);
                    return sink.write(event.data(), event.size());
                }
                std::this_thread::sleep_for(kEventPoll);
                // Returning true without writing keeps the stream open; a client that has gone
                // makes this false and ends it.
                return sink.is_writable();
            },
            [this](bool) { m_streams.fetch_sub(1); });
    };
    // Each method goes to the same handler, so WebApi decides between 404 and 405, not the
    // library.
    server.Get(".*", handler);
    server.Post(".*", handler);
    server.Put(".*", handler);
    server.Patch(".*", handler);
    server.Delete(".*", handler);
    server.Options(".*", handler);
}

WebServer::~WebServer()
{
    // The handlers use this object, and destroying a std::thread that is still joinable ends the
    // program, so the thread must be finished first.
    stop();
}

bool WebServer::start(QString *error)
{
    const ServedAddress &served = m_api.served();
    const std::string host = served.address().toString().toStdString();
    int port = served.port();
    // The two bind calls report failure differently, one by a negative port and one by false; both
    // end up as -1 for the check below.
    if (port == 0)
        port = m_impl->server.bind_to_any_port(host);
    else if (!m_impl->server.bind_to_port(host, port))
        port = -1;
    if (port <= 0) {
        if (error)
            *error = QStringLiteral("cannot serve the web page on %1: the address is in use or not this machine's")
                         .arg(served.display());
        return false;
    }
    m_impl->port = port;
    // Must happen before the thread starts: the Host check compares against the served address,
    // and no request may read it while the port is being written.
    m_api.setPort(quint16(port));
    m_thread = std::thread([this] { m_impl->server.listen_after_bind(); });
    return true;
}

void WebServer::stop()
{
    // Makes a second call, or one without a successful start(), do nothing.
    if (!m_thread.joinable())
        return;
    // The listening call returns only after the library is told to stop, so joining first would
    // wait forever.
    m_impl->server.stop();
    m_thread.join();
}

quint16 WebServer::port() const
{
    return quint16(m_impl->port);
}

} // namespace rivelta::web
