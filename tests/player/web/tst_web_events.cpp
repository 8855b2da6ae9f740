// SPDX-License-Identifier: GPL-3.0-or-later
// /api/events through real HTTP on 127.0.0.1: the status at once, again on
// every change and at least once a second, and a cap on the streams open.
#include "event_pacer.h"
#include "web_fixture.h"

#include <QTest>

#include <memory>
#include <vector>

using namespace rivelta::web;
using namespace rivelta::web::test;

// Checks when a status event is due, first on EventPacer alone with made-up times and then on live
// streams. Each stream test starts its own WebFixture, sends a raw GET over a RawConnection, keeps
// that connection open and looks for events in the bytes that arrive. Changes are made on the
// fixture's player and must show up at the client. The last two tests fill the server to its cap
// and stop it under an open stream.
class TstWebEvents : public QObject
{
    Q_OBJECT

private slots:
    void pacing_data();
    void pacing();
    void streamSendsTheStatusOnEveryChange();
    void streamSpeaksAtLeastOnceASecond();
    void streamsAreCapped();
    void stoppingTheServerEndsOpenStreams();
};

namespace {

QByteArray eventsRequest(quint16 port)
{
    // No "Connection: close" is sent, as HTTP/1.1 keeps a connection open by default. The empty
    // line at the end completes the request.
    return "GET /api/events HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port) + "\r\n\r\n";
}

int eventCount(const QByteArray &received)
{
    // Counts beginnings of events, so one whose JSON has only partly arrived counts already.
    return int(received.count("data: {"));
}

} // namespace

void TstWebEvents::pacing_data()
{
    QTest::addColumn<int>("sinceMs"); // since the last event
    QTest::addColumn<bool>("changed");
    QTest::addColumn<bool>("due");
    // A change has to wait for a short gap after the last event: 10 ms is too soon and 40 ms is
    // enough. Without a change the wait is a full second, so 900 ms is not due and 1000 ms is.
    QTest::newRow("change, soon after") << 10 << true << false;
    QTest::newRow("change, after the gap") << 40 << true << true;
    QTest::newRow("no change, 0.9 s") << 900 << false << false;
    QTest::newRow("no change, 1 s") << 1000 << false << true;
}

void TstWebEvents::pacing()
{
    QFETCH(int, sinceMs);
    QFETCH(bool, changed);
    QFETCH(bool, due);
    EventPacer pacer;
    const WebTime start{std::chrono::seconds(5)};
    QVERIFY(pacer.due(7, start)); // the first at once
    pacer.sent(7, start);
    // 7 is what was sent last, so passing 8 stands for a change and 7 for none.
    QCOMPARE(pacer.due(changed ? 8 : 7, start + std::chrono::milliseconds(sinceMs)), due);
}

void TstWebEvents::streamSendsTheStatusOnEveryChange()
{
    WebFixture web;
    QVERIFY(web.started);
    RawConnection stream(web.port());
    QVERIFY(stream.send(eventsRequest(web.port())));
    // The first event follows the response head, so waiting for it guarantees that the whole head
    // is there to parse.
    const QByteArray first = stream.read(std::chrono::seconds(5), "data: {");
    const RawAnswer head = RawConnection::parseHead(first);
    QCOMPARE(head.status, 200);
    QCOMPARE(head.header("Content-Type"), QByteArray("text/event-stream"));
    QVERIFY(!head.header("Content-Security-Policy").isEmpty());
    // Row 3 is reported before any setRow call. The macro repeats the read until the text appears
    // or 5 s pass.
    QTRY_VERIFY_WITH_TIMEOUT(stream.read(std::chrono::milliseconds(50)).contains("\"row\":3"), 5000);

    web.player.setRow(7);
    // Row 7 must be seen before 8 is set: two changes within the pacer's gap could go out as one
    // event that shows only the later row.
    QTRY_VERIFY_WITH_TIMEOUT(stream.read(std::chrono::milliseconds(50)).contains("\"row\":7"), 5000);
    web.player.setRow(8);
    QTRY_VERIFY_WITH_TIMEOUT(stream.read(std::chrono::milliseconds(50)).contains("\"row\":8"), 5000);
}

void TstWebEvents::streamSpeaksAtLeastOnceASecond()
{
    WebFixture web;
    QVERIFY(web.started);
    RawConnection stream(web.port());
    QVERIFY(stream.send(eventsRequest(web.port())));
    QTRY_COMPARE_WITH_TIMEOUT(eventCount(stream.read(std::chrono::milliseconds(50))), 1, 5000);
    // Nothing changes, and still the next comes (a second later: see pacing).
    stream.readUntil(std::chrono::seconds(3), [&] { return eventCount(stream.received()) >= 2; });
    // Reading stopped as soon as the second event was there, and a third would need another
    // second. More than two would mean events are sent without cause.
    QCOMPARE(eventCount(stream.received()), 2);
}

void TstWebEvents::streamsAreCapped()
{
    WebFixture web;
    QVERIFY(web.started);
    std::vector<std::unique_ptr<RawConnection>> streams;
    for (int i = 0; i < kMaxEventStreams; ++i) {
        streams.push_back(std::make_unique<RawConnection>(web.port()));
        QVERIFY(streams.back()->send(eventsRequest(web.port())));
        // Waiting for the first event makes sure the server has taken this stream on before the
        // next is opened, so the count below can be compared without polling.
        QVERIFY(streams.back()->read(std::chrono::seconds(5), "data: {").contains("data: {"));
    }
    QCOMPARE(web.server.eventStreams(), kMaxEventStreams);
    // One too many is told so, and the status still answers.
    const RawAnswer refused = rawRequest(web.port(), httpRequest("GET", "/api/events", web.port()));
    QCOMPARE(refused.status, 503);
    // The number is spelt out in the expected message, so this line has to follow a change of
    // kMaxEventStreams.
    QVERIFY(jsonOf(refused).value("error").toString().contains("at most 16"));
    QCOMPARE(web.send("GET", "/api/status").status, 200);

    // A page closed frees its place.
    streams.pop_back();
    // The server learns of the closed socket only some time later, hence the polling.
    QTRY_COMPARE_WITH_TIMEOUT(web.server.eventStreams(), kMaxEventStreams - 1, 5000);
}

void TstWebEvents::stoppingTheServerEndsOpenStreams()
{
    auto web = std::make_unique<WebFixture>();
    QVERIFY(web->started);
    RawConnection stream(web->port());
    QVERIFY(stream.send(eventsRequest(web->port())));
    QVERIFY(stream.read(std::chrono::seconds(5), "data: {").contains("data: {"));
    web->server.stop();
    // stop() must have dropped the streams by the time it returns, so this count is not polled.
    QCOMPARE(web->server.eventStreams(), 0);
    // The stream's connection is closed: reading ends without waiting the time out.
    const auto before = std::chrono::steady_clock::now();
    // The condition is never met, so only a closed connection can end the read before its 5 s.
    // Less than 4 s therefore proves the close.
    stream.readUntil(std::chrono::seconds(5), [] { return false; });
    QVERIFY(std::chrono::steady_clock::now() - before < std::chrono::seconds(4));
}

QTEST_GUILESS_MAIN(TstWebEvents)
#include "tst_web_events.moc"
