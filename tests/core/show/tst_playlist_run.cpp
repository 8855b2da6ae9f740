// SPDX-License-Identifier: GPL-3.0-or-later
// The playlist as a state machine: the order of its parts, the three stop
// modes, joining a slot late, skipped items and shuffling, all driven by
// events and with no time at all.
#include "playlist_run.h"

#include <QSet>
#include <QtTest>

using namespace rivelta;

namespace {

// The number in each file name is the item's index, so itemsNamed("it", 2) gives it0.LTP and
// it1.LTP, and where() can tell from the file alone which item it was handed. A count of 0 gives
// an empty list.
QList<PlaylistItem> itemsNamed(const QString &prefix, int count)
{
    QList<PlaylistItem> items;
    for (int i = 0; i < count; ++i) {
        PlaylistItem item;
        item.pattern = prefix + QString::number(i) + ".LTP";
        items.append(item);
    }
    return items;
}

// The prefixes here must match the ones where() builds its names from, or each place would read as
// "wrong item". Counts of 0 leave a part out, which is how the rows without a lead-in or lead-out
// are made.
Playlist playlistOf(int leadIn, int items, int leadOut, bool loop, bool shuffle = false)
{
    Playlist p;
    p.name = "P";
    p.leadIn = itemsNamed("in", leadIn);
    p.items = itemsNamed("it", items);
    p.leadOut = itemsNamed("out", leadOut);
    p.loop = loop;
    p.shuffle = shuffle;
    return p;
}

// Where the run is: "in0", "it1", "out0" or "end".
QString where(const PlaylistRun &run)
{
    // Tested first, so that part, index and item are asked only of a run that still has a current
    // item.
    if (run.finished())
        return QStringLiteral("end");
    const QString part = run.part() == PlaylistPart::LeadIn ? "in" : run.part() == PlaylistPart::Items ? "it" : "out";
    const QString name = part + QString::number(run.index());
    // The item's own file says which one it is, whatever the list's order.
    return run.item().pattern == name + ".LTP" ? name : QStringLiteral("wrong item ") + run.item().pattern;
}

} // namespace

// Qt Test runs the private slots as tests. A slot ending in _data is not a test itself: it fills
// the table for the slot of the same name, which then runs once per row.
class TestPlaylistRun : public QObject
{
    Q_OBJECT
private slots:
    void events_data();
    void events();
    void joiningPlaysNoLeadIn();
    void aPassOfMissingItemsEndsTheLoop();
    void shuffleIsSeeded();
    void shuffleNeverRepeatsAcrossPasses();
};

void TestPlaylistRun::events_data()
{
    QTest::addColumn<Playlist>("playlist");
    QTest::addColumn<QString>("events"); // e: item ended, s: skipped, F/G/H: finish-loop, graceful, hard stop
    QTest::addColumn<QString>("trace");  // where the run is at the start and after each event
    const Playlist once = playlistOf(1, 2, 1, false);
    const Playlist looping = playlistOf(1, 2, 1, true);
    // A trace holds one place more than there are events, since the start is recorded too: four
    // events here, five places.
    QTest::newRow("once through") << once << "eeee"
                                  << "in0 it0 it1 out0 end";
    QTest::newRow("events after the end") << once << "eeeeee"
                                          << "in0 it0 it1 out0 end end end";
    // A new pass goes back to it0, not in0: the lead-in plays once. Without a stop the lead-out is
    // never reached.
    QTest::newRow("loop") << looping << "eeeee"
                          << "in0 it0 it1 it0 it1 it0";
    QTest::newRow("skipped as ended") << once << "sses"
                                      << "in0 it0 it1 out0 end";
    // A graceful stop does not move the run by itself, hence it1 twice in the trace. It only
    // changes where the next "e" leads: out0 instead of it0.
    QTest::newRow("graceful: the item, then the lead-out") << looping << "eeGee"
                                                           << "in0 it0 it1 it1 out0 end";
    // Asked for during it0, the stop still lets it1 play. Only the end of the pass leads to out0,
    // where the loop would have gone back to it0.
    QTest::newRow("finish-loop: the pass, then the lead-out") << looping << "eFeee"
                                                              << "in0 it0 it0 it1 out0 end";
    QTest::newRow("finish-loop on the last item") << looping << "eeFee"
                                                  << "in0 it0 it1 it1 out0 end";
    // The hard stop is the one event here that ends the run without waiting for the item: no "e"
    // follows the H.
    QTest::newRow("hard: dark at once") << looping << "eeH"
                                        << "in0 it0 it1 end";
    QTest::newRow("hard in the lead-out") << looping << "eGeH"
                                          << "in0 it0 it0 out0 end";
    // The rest of the lead-in is dropped as well: from in0 the run goes to out0, past in1 and both
    // items.
    QTest::newRow("graceful in the lead-in") << playlistOf(2, 2, 1, true) << "Ge"
                                             << "in0 in0 out0";
    QTest::newRow("finish-loop in the lead-in: as graceful") << playlistOf(2, 2, 1, true) << "Fe"
                                                             << "in0 in0 out0";
    QTest::newRow("a stop in the lead-out lets it finish") << playlistOf(1, 1, 2, true) << "eGeGe"
                                                           << "in0 it0 it0 out0 out0 out1";
    // After F alone the last "e" would lead to it1. The G that follows shortens the wait, so it
    // leads to out0.
    QTest::newRow("a later stop may come sooner") << looping << "eFGe"
                                                  << "in0 it0 it0 it0 out0";
    QTest::newRow("a later stop never comes later") << looping << "eGFe"
                                                    << "in0 it0 it0 it0 out0";
    QTest::newRow("no lead-in, no lead-out") << playlistOf(0, 2, 0, false) << "ee"
                                             << "it0 it1 end";
    QTest::newRow("stop without a lead-out") << playlistOf(0, 2, 0, true) << "Ge"
                                             << "it0 it0 end";
    // The playlist would end after this pass anyway, so the request changes nothing: it1 still
    // follows it0, then the lead-out.
    QTest::newRow("finish-loop where nothing loops") << once << "eFee"
                                                     << "in0 it0 it0 it1 out0";
}

void TestPlaylistRun::events()
{
    QFETCH(Playlist, playlist);
    QFETCH(QString, events);
    QFETCH(QString, trace);
    PlaylistRun run(playlist, PlaylistRun::Entry::AtStart, 1);
    // The starting place goes in before any event, which gives the trace its first word.
    QStringList seen{where(run)};
    for (const QChar event : events) {
        switch (event.unicode()) {
        case 'e':
            run.itemEnded();
            break;
        case 's':
            run.itemSkipped();
            break;
        case 'F':
            run.requestStop(StopMode::FinishLoop);
            break;
        case 'G':
            run.requestStop(StopMode::Graceful);
            break;
        case 'H':
            run.requestStop(StopMode::Hard);
            break;
        }
        seen << where(run);
    }
    QCOMPARE(seen.join(' '), trace);
}

// Joining starts at the first item though the playlist has two lead-in items. Passes count from 1,
// and going from the last item back to the first adds one.
void TestPlaylistRun::joiningPlaysNoLeadIn()
{
    PlaylistRun run(playlistOf(2, 2, 1, true), PlaylistRun::Entry::Joining, 1);
    QCOMPARE(where(run), "it0");
    QCOMPARE(run.pass(), 1);
    run.itemEnded();
    run.itemEnded();
    QCOMPARE(where(run), "it0");
    QCOMPARE(run.pass(), 2);
    // A playlist of lead-in alone, joined late, has nothing but its lead-out.
    QCOMPARE(where(PlaylistRun(playlistOf(1, 0, 1, true), PlaylistRun::Entry::Joining, 1)), "out0");
}

// A loop whose items are all missing would otherwise skip round for ever. A whole pass without one
// item played leads to the lead-out, with no stop requested, and gaveUp() tells this apart from a
// normal end.
void TestPlaylistRun::aPassOfMissingItemsEndsTheLoop()
{
    PlaylistRun run(playlistOf(0, 3, 1, true), PlaylistRun::Entry::AtStart, 1);
    run.itemSkipped();
    run.itemEnded(); // one played: the loop goes on
    run.itemSkipped();
    QCOMPARE(where(run), "it0");
    QVERIFY(!run.gaveUp());
    // The count starts afresh with the pass. If the skip of it2 just before still counted, the run
    // would be in the lead-out after two of these skips and past it after the third.
    for (int i = 0; i < 3; ++i)
        run.itemSkipped();
    QCOMPARE(where(run), "out0");
    QVERIFY(run.gaveUp());
}

void TestPlaylistRun::shuffleIsSeeded()
{
    const Playlist p = playlistOf(0, 6, 0, true, true);
    const auto orderOf = [&](uint32_t seed) {
        PlaylistRun run(p, PlaylistRun::Entry::AtStart, seed);
        QList<int> order;
        // Eighteen steps are three passes of the six items.
        for (int i = 0; i < 18; ++i) {
            order << run.index();
            run.itemEnded();
        }
        return order;
    };
    const QList<int> first = orderOf(42);
    QCOMPARE(orderOf(42), first);
    // Each pass plays every item once.
    for (int pass = 0; pass < 3; ++pass) {
        const QList<int> one = first.mid(pass * 6, 6);
        QCOMPARE(QSet<int>(one.cbegin(), one.cend()).size(), 6);
    }
    // A shuffle may give the same order twice by chance, so this fails only if all three passes
    // are alike.
    QVERIFY(first.mid(0, 6) != first.mid(6, 6) || first.mid(6, 6) != first.mid(12, 6));
    // The file's order is a fair result of one shuffle too. Only both seeds giving 0 to 5 counts
    // as not shuffling.
    QVERIFY(first.mid(0, 6) != QList<int>({0, 1, 2, 3, 4, 5})
            || orderOf(43).mid(0, 6) != QList<int>({0, 1, 2, 3, 4, 5}));
    QVERIFY(orderOf(43) != first);
    // Without shuffle, the file's order.
    PlaylistRun plain(playlistOf(0, 3, 0, true), PlaylistRun::Entry::AtStart, 42);
    QList<int> order;
    for (int i = 0; i < 6; ++i) {
        order << plain.index();
        plain.itemEnded();
    }
    QCOMPARE(order, QList<int>({0, 1, 2, 0, 1, 2}));
}

void TestPlaylistRun::shuffleNeverRepeatsAcrossPasses()
{
    // Three items make the case common: without a rule against it, about one pass in three would
    // begin with the item that ended the pass before. Thirty steps are ten passes, so each seed
    // crosses nine such borders.
    for (uint32_t seed = 0; seed < 200; ++seed) {
        PlaylistRun run(playlistOf(0, 3, 0, true, true), PlaylistRun::Entry::AtStart, seed);
        // No index is -1, so the first step cannot count as a repeat.
        int last = -1;
        for (int i = 0; i < 30; ++i) {
            QVERIFY2(run.index() != last, qPrintable(QString("seed %1, step %2").arg(seed).arg(i)));
            last = run.index();
            run.itemEnded();
        }
    }
}

QTEST_GUILESS_MAIN(TestPlaylistRun)
#include "tst_playlist_run.moc"
