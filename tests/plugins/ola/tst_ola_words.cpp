// SPDX-License-Identifier: GPL-3.0-or-later
// The state in plain words, as the Configure dialog shows it, and as the
// plugin tells the host (BRX_getstatus).
#include "status_report.h"
#include "status_text.h"

#include <QtTest>

using namespace brxola;

// Four functions that turn state into text are compared with fixed wording: statusText and
// universeListNote for the dialog, reportStatus for the host, and patchedDevicesText for a
// universe's devices. The tables carry enums as int, and the test slots cast them back while
// building an OutputStatus or UniverseList by hand, so no olad is needed. Several rows set two
// conditions at once to pin down which one the text must mention.
class TestOlaWords : public QObject
{
    Q_OBJECT
private slots:
    void status_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("lastError");
        // An int column cannot be empty, so -1 stands for no missing universe; status() then
        // leaves missingUniverse as it was constructed.
        QTest::addColumn<int>("missing"); // -1: none
        QTest::addColumn<QString>("expected");
        // The frame count closes the text in each state, and status() fixes it at 7.
        QTest::newRow("connecting") << int(LinkState::Connecting) << QString() << -1
                                    << "Connecting to olad on this computer... Frames sent: 7.";
        // Universe 3 and address 100 come from the settings that status() puts into each row.
        QTest::newRow("connected") << int(LinkState::Connected) << QString() << -1
                                   << "Connected to olad. Sending channels 1 to 32 to universe 3, from DMX "
                                      "address 100. Frames sent: 7.";
        // The row passes an error text, yet the expected words leave it out: in this state the
        // advice on starting olad takes its place.
        QTest::newRow("not running") << int(LinkState::NotRunning) << "Connection refused" << -1
                                     << "olad is not running on this computer: start it with \"sudo systemctl "
                                        "start olad\". The plugin tries again every second. Frames sent: 7.";
        QTest::newRow("lost") << int(LinkState::Lost) << "olad closed the connection" << -1
                              << "Lost the connection to olad (olad closed the connection): it was stopped or "
                                 "restarted. The plugin tries again every second. Frames sent: 7.";
        // The link is still Connected here, but the missing universe must replace the sentence
        // about sending, since that would mislead the user.
        QTest::newRow("no such universe") << int(LinkState::Connected) << QString() << 3
                                          << "Connected to olad, but olad has no universe 3: patch a device to "
                                             "it in olad's web page, or choose one of olad's universes below. "
                                             "Frames sent: 7.";
        // Universe 3 is still marked missing, but the link state wins: the text must equal that of
        // the plain lost row.
        QTest::newRow("a lost connection forgets the missing universe")
            << int(LinkState::Lost) << "olad closed the connection" << 3
            << "Lost the connection to olad (olad closed the connection): it was stopped or restarted. The "
               "plugin tries again every second. Frames sent: 7.";
    }
    void status()
    {
        QFETCH(int, state);
        QFETCH(QString, lastError);
        QFETCH(int, missing);
        QFETCH(QString, expected);
        OutputStatus s;
        s.link.state = LinkState(state);
        s.link.framesSent = 7;
        s.link.lastError = lastError.toStdString();
        if (missing >= 0)
            s.link.missingUniverse = unsigned(missing);
        s.settings = OlaSettings{3, 100, ValueMode::OnOff};
        QCOMPARE(statusText(s), expected);
    }

    // What the status bar and the player show: a state and one line.
    void report_data()
    {
        QTest::addColumn<QString>("settingsProblem");
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("missing"); // -1: none
        QTest::addColumn<int>("reported");
        QTest::addColumn<QString>("line");
        const int up = int(LinkState::Connected);
        QTest::newRow("sending") << QString() << up << -1 << int(ReportState::Ok)
                                 << "OLA: sending to universe 3 from address 100";
        QTest::newRow("connecting") << QString() << int(LinkState::Connecting) << -1 << int(ReportState::Waiting)
                                    << "OLA: waiting: connecting to olad";
        // An olad that is not running counts as Waiting, while a connection that was up and then
        // lost counts as Failing.
        QTest::newRow("olad not running") << QString() << int(LinkState::NotRunning) << -1 << int(ReportState::Waiting)
                                          << "OLA: waiting: olad is not running on this computer: nothing is sent";
        // Missing universe 3 is set as well, so this row also proves that a lost link is reported
        // before NotConfigured.
        QTest::newRow("lost") << QString() << int(LinkState::Lost) << 3 << int(ReportState::Failing)
                              << "OLA: failing: lost the connection to olad (olad closed the connection)";
        // The link is up, so only the missing universe turns Ok into NotConfigured.
        QTest::newRow("no such universe in olad") << QString() << up << 3 << int(ReportState::NotConfigured)
                                                  << "OLA: not configured: olad has no universe 3: nothing is sent";
        // A refused settings file outranks a working link. The line ends with the universe and
        // address in use, taken from the settings in OutputStatus.
        QTest::newRow("settings file refused")
            << "The settings file is damaged." << up << -1 << int(ReportState::Failing)
            << "OLA: failing: BRX_OLA.conf: The settings file is damaged. Universe 3 from address 100 is used "
               "instead.";
    }
    void report()
    {
        QFETCH(QString, settingsProblem);
        QFETCH(int, state);
        QFETCH(int, missing);
        QFETCH(int, reported);
        QFETCH(QString, line);
        OutputStatus s;
        s.link.state = LinkState(state);
        // The same error is set for each row, so rows whose line lacks it prove that it is shown
        // only for a lost connection.
        s.link.lastError = "olad closed the connection";
        if (missing >= 0)
            s.link.missingUniverse = unsigned(missing);
        s.settings = OlaSettings{3, 100, ValueMode::OnOff};
        const StatusReport r = reportStatus(settingsProblem, s);
        // The line is compared before the state, so a failing row first shows the words it got.
        QCOMPARE(r.line, line);
        QCOMPARE(int(r.state), reported);
    }

    void listNote_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("pending");
        QTest::addColumn<QString>("error");
        QTest::addColumn<int>("universes");
        // Only the opening words are compared, so the rest of a note can be reworded without
        // touching this table.
        QTest::addColumn<QString>("startsWith");
        const int up = int(LinkState::Connected);
        // The list is empty while the answer is pending; the note must say so before it claims
        // that olad has no universes.
        QTest::newRow("asking") << up << true << QString() << 0 << "Asking olad";
        // The list is empty here too, but with the link down that says nothing about olad's
        // universes, so the link state decides the note.
        QTest::newRow("olad away") << int(LinkState::NotRunning) << false << QString() << 0
                                   << "olad's universes are listed here once it runs.";
        // A failed request also leaves the list empty, so the error must be looked at before the
        // count.
        QTest::newRow("failed") << up << false << "Timeout" << 0 << "olad could not list its universes: Timeout";
        QTest::newRow("none patched") << up << false << QString() << 0 << "olad has no universes yet";
        QTest::newRow("some") << up << false << QString() << 2 << "Choose a universe";
    }
    void listNote()
    {
        QFETCH(int, state);
        QFETCH(bool, pending);
        QFETCH(QString, error);
        QFETCH(int, universes);
        QFETCH(QString, startsWith);
        UniverseList list;
        list.generation = 1;
        list.pending = pending;
        list.error = error.toStdString();
        // The note depends on how many universes there are, so default-made entries are enough.
        list.universes.resize(std::size_t(universes));
        const QString note = universeListNote(list, LinkState(state));
        QVERIFY2(note.startsWith(startsWith), qPrintable(note));
    }

    void patchedDevices()
    {
        // An empty device list gets words of its own, because joining nothing would leave a blank
        // text.
        QCOMPARE(patchedDevicesText(UniverseInfo{1, "u", {}}), QString("nothing patched"));
        // Devices keep their order and are joined with a comma and a space.
        QCOMPARE(patchedDevicesText(UniverseInfo{1, "u", {"A (output port 0)", "B (input port 2)"}}),
                 QString("A (output port 0), B (input port 2)"));
    }
};

QTEST_APPLESS_MAIN(TestOlaWords)
#include "tst_ola_words.moc"
