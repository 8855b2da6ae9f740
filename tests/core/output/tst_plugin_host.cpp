// SPDX-License-Identifier: GPL-3.0-or-later
// The plugin host against real shared libraries (the test plugins), loaded
// through the real loader. Each recording plugin appends one line per call to
// the file named by RIVELTA_RECORDER_LOG, plus "load" and "unload" from its
// own start-up and tear-down.
#include "plugin_host.h"
#include "error.h"
#include "outside_text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#include <sys/stat.h>
#endif

using namespace rivelta;

namespace {

// Loads small test plugins through PluginHost and judges the host by the lines they log, by its
// table of slots, and by whether the process still holds the library. recordInto() has to come
// before a load, as it sets the environment from which a recording plugin takes its log file, name
// and channel count; log() then gives the calls back in order. Slots count from 1. init() gives
// every test and table row a new host and an empty calls.log, and cleanup() frees what a test left
// loaded.
QString pluginPath(const QString &name)
{
#ifdef _WIN32
    return QStringLiteral(RIVELTA_TEST_PLUGIN_DIR "/") + name + QStringLiteral(".dll");
#else
    return QStringLiteral(RIVELTA_TEST_PLUGIN_DIR "/") + name + QStringLiteral(".so");
#endif
}

// What the system loader itself says of the file that is no library.
QByteArray brokenLibraryError()
{
#ifdef _WIN32
    return {};
#else
    const QByteArray path = QFile::encodeName(pluginPath(QStringLiteral("BRX_Broken")));
    if (void *handle = dlopen(path.constData(), RTLD_NOW | RTLD_LOCAL)) {
        dlclose(handle);
        return {};
    }
    // Has to be asked right after the failed dlopen(), as the next call to the loader may clear or
    // replace the text. The words differ between systems, so the tests compare with this and not
    // with a fixed text.
    return dlerror();
#endif
}

// Whether the process still holds the library (asks without loading it).
bool stillLoaded(const QString &path)
{
#ifdef _WIN32
    // This call adds no reference to the library, so there is nothing to give back.
    return GetModuleHandleA(path.toLocal8Bit().constData()) != nullptr;
#else
    // RTLD_NOLOAD gives a handle just when the library is already in the process. That handle
    // counts as one more reference, so it must be closed, or asking would itself keep the library
    // loaded.
    void *h = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_NOLOAD);
    if (h)
        dlclose(h);
    return h != nullptr;
#endif
}

// A file that cannot be opened gives no lines, so a log that no plugin has written equals an empty
// list. The rows that expect no calls at all rely on this.
QStringList readLines(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    return QString::fromLocal8Bit(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

} // namespace

// One object serves the whole run: m_dir and the logs in it outlast a single test, while m_host
// and m_messages start anew in init().
class TestPluginHost : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // What the host told its message handler during the current test. The tests expect a line here
    // when BRX_done fails and otherwise none.
    QStringList m_messages;
    std::unique_ptr<PluginHost> m_host;

    QString logPath(const QString &name = QStringLiteral("calls.log")) const { return m_dir.filePath(name); }
    QStringList log(const QString &name = QStringLiteral("calls.log")) const { return readLines(logPath(name)); }
    // The settings the next loaded recording plugin reads.
    void recordInto(const QString &name, const QByteArray &pluginName = "Recorder", const QByteArray &channels = "8")
    {
        // The environment belongs to the process, so these values hold for every later load until
        // the next call. A plugin loaded earlier keeps writing to the log it began with, which
        // lets a test follow two plugins apart.
        qputenv("RIVELTA_RECORDER_LOG", QFile::encodeName(logPath(name)));
        qputenv("RIVELTA_RECORDER_NAME", pluginName);
        qputenv("RIVELTA_RECORDER_CHANNELS", channels);
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }
    void init()
    {
        m_host = std::make_unique<PluginHost>();
        m_host->setMessageHandler([this](const QString &text) { m_messages << text; });
        m_messages.clear();
        // Plugins append to their log, so lines of the last test or row would otherwise stand in
        // front of the new ones.
        QFile::remove(logPath());
        // Also sets the name and channel count back to their defaults, which an earlier test may
        // have changed.
        recordInto(QStringLiteral("calls.log"));
    }
    void cleanup()
    {
        // Runs after a failed test too, so one that stopped half-way leaves no plugin in the
        // table.
        m_host->freeAll();
        m_host.reset();
    }

    void loadThenFreeCallsInOrder()
    {
        recordInto(QStringLiteral("calls.log"), "Rig A", "12");
        const QString path = pluginPath(QStringLiteral("BRX_Recorder"));
        QVERIFY(m_host->load(path));
        QCOMPARE(m_host->count(), 1);
        QCOMPARE(m_host->channelCount(1), uint8_t(12));
        QCOMPARE(m_host->name(1), QStringLiteral("Rig A"));
        // The order is part of the contract: "load" comes from the library's own start-up, then
        // the host asks for the channel count and the name, and BRX_init comes last.
        QCOMPARE(log(), QStringList({"load", "getnch", "getname", "init"}));

        // The arguments are slot, channel and value. The plugin is not told its slot and logs
        // "datain 5 1".
        m_host->sendChannel(1, 5, 1);
        m_host->showAbout(1);
        m_host->sendChannel(1, 32, 0);
        m_host->freeAll();

        // "done" must stand before "unload": BRX_done is code of the library and can run only
        // while that is still loaded.
        QCOMPARE(
            log(),
            QStringList({"load", "getnch", "getname", "init", "datain 5 1", "about", "datain 32 0", "done", "unload"}));
        QCOMPARE(m_host->count(), 0);
        QVERIFY(m_messages.isEmpty());
        QVERIFY(!stillLoaded(path));

        // An empty table frees nothing and says nothing.
        m_host->freeAll();
        // The same nine lines as compared above, so BRX_done was not called a second time.
        QCOMPARE(log().size(), 9);
        QVERIFY(m_messages.isEmpty());
    }

    void failedLoadUnloadsAndKeepsCount_data()
    {
        QTest::addColumn<QString>("plugin");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<QString>("reason");
        // A missing BRX_getname ends the load after BRX_getnch was called, hence "getnch" in the
        // log. An entry exported as data is refused sooner, before any call.
        QTest::newRow("only BRX_getnch") << "BRX_OnlyGetnch" << QStringList{"load", "getnch", "unload"}
                                         << "The library does not export BRX_getname";
        // BRX_init and BRX_done exist but must not be called.
        QTest::newRow("no BRX_getname") << "BRX_NoGetname" << QStringList{"load", "getnch", "unload"}
                                        << "The library does not export BRX_getname";
        QTest::newRow("BRX_getnch throws") << "BRX_ThrowGetnch" << QStringList{"load", "getnch", "unload"}
                                           << "The output plugin failed in BRX_getnch: BRX_getnch refused";
        QTest::newRow("BRX_getname throws") << "BRX_ThrowGetname" << QStringList{"load", "getnch", "getname", "unload"}
                                            << "The output plugin failed in BRX_getname: BRX_getname refused";
        // By now BRX_getname has answered, so the message can name the plugin; the rows above fail
        // too early for that. No "done" follows: a plugin whose BRX_init failed is unloaded
        // without BRX_done.
        QTest::newRow("BRX_init throws") << "BRX_ThrowInit"
                                         << QStringList{"load", "getnch", "getname", "init", "unload"}
                                         << "The output plugin \"Second\" failed in BRX_init: BRX_init refused";
        // Checked before any call: calling data would crash the host.
        QTest::newRow("BRX_getnch is data")
            << "BRX_DataGetnch" << QStringList{"load", "unload"} << "BRX_getnch is exported as data, not as a function";
        // A plugin may leave BRX_datain out, as BRX_Minimal does, but if it exports the name, it
        // must be a function.
        QTest::newRow("BRX_datain is data")
            << "BRX_DataDatain" << QStringList{"load", "unload"} << "BRX_datain is exported as data, not as a function";
        QTest::newRow("BRX_getstatus is data") << "BRX_DataStatus" << QStringList{"load", "unload"}
                                               << "BRX_getstatus is exported as data, not as a function";
        // The system loader's own words, which name the file.
        QTest::newRow("not a library") << "BRX_Broken" << QStringList{} << QString::fromLocal8Bit(brokenLibraryError());
        // The host's own words, not the loader's: the kind of file is checked first, which also
        // keeps a named pipe away from the loader.
        QTest::newRow("no such file") << "BRX_Missing" << QStringList{} << "not a regular file";
    }
    void failedLoadUnloadsAndKeepsCount()
    {
        QFETCH(QString, plugin);
        QFETCH(QStringList, calls);
        QFETCH(QString, reason);

        // Slot 1 is filled first, with a log of its own, to show that a failed load neither moves
        // nor frees a plugin that works.
        recordInto(QStringLiteral("first.log"), "First");
        QVERIFY(m_host->load(pluginPath(QStringLiteral("BRX_Recorder"))));
        QCOMPARE(m_host->loadError(), QString());

        recordInto(QStringLiteral("calls.log"), "Second");
        const QString path = pluginPath(plugin);
        QVERIFY(!m_host->load(path));
        QCOMPARE(m_host->loadError(), reason);
        QCOMPARE(m_host->count(), 1);
        QCOMPARE(m_host->name(1), QStringLiteral("First"));
        QCOMPARE(log(), calls);
        QVERIFY(!stillLoaded(path));

        // The plugin in slot 1 is untouched and still reached.
        m_host->sendChannel(1, 3, 1);
        QCOMPARE(log(QStringLiteral("first.log")).last(), QStringLiteral("datain 3 1"));
        // The failed one is not reached through the slot it did not take.
        m_host->sendChannel(2, 3, 1);
        // The log of the failed plugin has not grown: slot 2 is still empty and the call went
        // nowhere.
        QCOMPARE(log(), calls);

        // The next load that succeeds forgets the reason.
        QVERIFY(m_host->load(pluginPath(QStringLiteral("BRX_Recorder"))));
        QCOMPARE(m_host->loadError(), QString());
    }

    void namedPipeIsRefusedWithoutBlocking()
    {
        const QString pipe = m_dir.filePath(QStringLiteral("BRX_Pipe.so"));
        // Opening a pipe to read waits until someone opens it to write, and nobody does here. If
        // the host opened the file before asking what it is, this test would hang and not just
        // fail.
        QCOMPARE(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        QVERIFY(!m_host->load(pipe)); // the loader would wait for a writer for good
        QCOMPARE(m_host->count(), 0);
    }

    void tableHoldsThirtyTwoPlugins()
    {
        const QString path = pluginPath(QStringLiteral("BRX_Recorder"));
        // The same file is loaded again and again. The system loader hands out the same library
        // and counts the references, but every load takes a slot of its own.
        for (int i = 1; i <= kPluginSlots; ++i)
            QVERIFY(m_host->load(path));
        // The number itself and not kPluginSlots, so a change of the constant is noticed here.
        QCOMPARE(m_host->count(), 32);
        QVERIFY(!m_host->load(path));
        QCOMPARE(m_host->count(), 32);
        m_host->freeAll();
        // BRX_done runs once per slot, although there is one library behind all of them. It leaves
        // the process when the last of its 32 references is closed.
        QCOMPARE(log().count(QStringLiteral("done")), 32);
        QVERIFY(!stillLoaded(path));
    }

    // Hosts side by side: each owns its table, and freeing one leaves the
    // other's plugin where it was.
    void eachHostOwnsItsTable()
    {
        recordInto(QStringLiteral("own-first.log"), "First");
        QVERIFY(m_host->load(pluginPath(QStringLiteral("BRX_Recorder"))));

        PluginHost other;
        QCOMPARE(other.count(), 0);
        other.sendChannel(1, 2, 1); // nothing in its slot 1
        // The four lines of the first plugin's load (load, getnch, getname, init). A "datain"
        // would mean that the two hosts share a table.
        QCOMPARE(log(QStringLiteral("own-first.log")).size(), 4);
        recordInto(QStringLiteral("own-second.log"), "Second", "12");
        // A different file from the first host's. With the same one, the first host's reference
        // would keep the library loaded, and the check after other.freeAll() would fail.
        const QString second = pluginPath(QStringLiteral("BRX_Wide"));
        QVERIFY(other.load(second));
        QCOMPARE(other.count(), 1);
        QCOMPARE(m_host->count(), 1);
        QCOMPARE(other.name(1), QStringLiteral("Second"));
        QCOMPARE(m_host->name(1), QStringLiteral("First"));

        m_host->sendChannel(1, 3, 1);
        other.sendChannel(1, 4, 0);
        QCOMPARE(log(QStringLiteral("own-first.log")).last(), QStringLiteral("datain 3 1"));
        QCOMPARE(log(QStringLiteral("own-second.log")).last(), QStringLiteral("datain 4 0"));

        other.freeAll();
        QVERIFY(!stillLoaded(second));
        QCOMPARE(m_host->count(), 1);
        m_host->sendChannel(1, 5, 1);
        QCOMPARE(log(QStringLiteral("own-first.log")).last(), QStringLiteral("datain 5 1"));
    }

    // A host that goes away frees what it still holds; its message handler
    // is not called then, as its owner may be gone already.
    void destroyedHostFreesItsPlugins()
    {
        const QString good = pluginPath(QStringLiteral("BRX_Recorder"));
        QStringList heard;
        {
            // Lives in an inner scope and is never told to free, so the "done" and "unload" lines
            // below can come from its destructor alone.
            PluginHost host;
            host.setMessageHandler([&](const QString &text) { heard << text; });
            recordInto(QStringLiteral("gone-bad.log"), "Bad rig");
            QVERIFY(host.load(pluginPath(QStringLiteral("BRX_ThrowDone"))));
            recordInto(QStringLiteral("gone-good.log"), "Good rig");
            QVERIFY(host.load(good));
        }
        // BRX_done writes its line and then throws. The destructor must hold the exception back,
        // as one that leaves a destructor ends the program, and must go on to the second plugin.
        QCOMPARE(log(QStringLiteral("gone-bad.log")).last(), QStringLiteral("done"));
        // mid(4) skips the four lines of the load and leaves what came after it.
        QCOMPARE(log(QStringLiteral("gone-good.log")).mid(4), QStringList({"done", "unload"}));
        QVERIFY(!stillLoaded(good));
        QVERIFY(heard.isEmpty());
    }

    void onlyLowEightBitsOfChannelCount_data()
    {
        QTest::addColumn<QByteArray>("returned");
        QTest::addColumn<int>("channels");
        // 300 = 256 + 44, so the low eight bits hold 44. In the same way 256 gives 0, 511 = 256 +
        // 255 gives 255, and -1, with all its bits set, gives 255.
        QTest::newRow("300") << QByteArray("300") << 44;
        QTest::newRow("256") << QByteArray("256") << 0;
        QTest::newRow("511") << QByteArray("511") << 255;
        QTest::newRow("-1") << QByteArray("-1") << 255;
        QTest::newRow("32") << QByteArray("32") << 32;
    }
    void onlyLowEightBitsOfChannelCount()
    {
        QFETCH(QByteArray, returned);
        QFETCH(int, channels);
        recordInto(QStringLiteral("calls.log"), "Wide", returned);
        QVERIFY(m_host->load(pluginPath(QStringLiteral("BRX_Wide"))));
        QCOMPARE(int(m_host->channelCount(1)), channels);
    }

    void nullNameGivesEmptyName()
    {
        // A null pointer from BRX_getname is no failure: the plugin still gets its slot and its
        // BRX_init, and must not be read as a text.
        QVERIFY(m_host->load(pluginPath(QStringLiteral("BRX_NullName"))));
        QCOMPARE(m_host->count(), 1);
        QCOMPARE(m_host->name(1), QString());
        QCOMPARE(log(), QStringList({"load", "getnch", "getname", "init"}));
    }

    void requiredEntriesAloneAreEnough()
    {
        const QString path = pluginPath(QStringLiteral("BRX_Minimal"));
        QVERIFY(m_host->load(path));
        m_host->sendChannel(1, 1, 1);
        m_host->showAbout(1);
        m_host->freeAll();
        // No line stands between "getname" and "unload": an entry the plugin does not export is
        // passed over in silence, when loading, when called and when freeing.
        QCOMPARE(log(), QStringList({"load", "getnch", "getname", "unload"}));
        QVERIFY(m_messages.isEmpty());
        QVERIFY(!stillLoaded(path));
    }

    void sendChannelPassesArgumentsUnchanged()
    {
        QVERIFY(m_host->load(pluginPath(QStringLiteral("BRX_Recorder"))));
        // The channels 0, 33, -5 and 1000 lie outside the plugin's own 8 and the grid's 32. The
        // host neither drops nor clamps them; the plugin has to cope with any number.
        m_host->sendChannel(1, 0, 9);
        m_host->sendChannel(1, 33, 255);
        m_host->sendChannel(1, -5, 0);
        m_host->sendChannel(1, 1000, 7);
        QCOMPARE(log().mid(4), QStringList({"datain 0 9", "datain 33 255", "datain -5 0", "datain 1000 7"}));
    }

    void noSlotOrEmptySlotCallsNothing()
    {
        // Never loaded.
        m_host->sendChannel(1, 1, 1);
        m_host->showAbout(1);
        m_host->sendChannel(-1, 1, 1);
        // A failed load from empty.
        QVERIFY(!m_host->load(pluginPath(QStringLiteral("BRX_ThrowInit"))));
        m_host->sendChannel(1, 1, 1);
        m_host->showAbout(1);
        // The lines of the failed load and no more: the two calls after it found slot 1 empty.
        QCOMPARE(log(), QStringList({"load", "getnch", "getname", "init", "unload"}));

        // Slot -1 while a plugin is loaded, and a slot past the count.
        QFile::remove(logPath());
        QVERIFY(m_host->load(pluginPath(QStringLiteral("BRX_Recorder"))));
        // Slot -1 lies before the table and slot 2 after the last plugin loaded. Both have to be
        // turned away before the table is looked at.
        m_host->sendChannel(-1, 1, 1);
        m_host->showAbout(-1);
        m_host->sendChannel(2, 1, 1);
        m_host->showAbout(32);
        QCOMPARE(log(), QStringList({"load", "getnch", "getname", "init"}));

        // After FreePlugins.
        m_host->freeAll();
        m_host->sendChannel(1, 1, 1);
        m_host->showAbout(1);
        // An empty slot has 0 channels; the count of the plugin freed just before must not linger.
        QCOMPARE(m_host->channelCount(1), uint8_t(0));
        // The four lines of the load, then "done" and "unload"; the calls after freeing added
        // nothing.
        QCOMPARE(log().size(), 6);
    }

    void freeWithErrorGoesOnAndEndsEmpty()
    {
        // The failing plugin takes the first slot and the good one the second, so the good one is
        // freed only if the host goes on after the error.
        recordInto(QStringLiteral("bad.log"), "Bad rig");
        const QString bad = pluginPath(QStringLiteral("BRX_ThrowDone"));
        QVERIFY(m_host->load(bad));
        recordInto(QStringLiteral("good.log"), "Good rig");
        const QString good = pluginPath(QStringLiteral("BRX_Recorder"));
        QVERIFY(m_host->load(good));
        QCOMPARE(m_host->count(), 2);

        m_host->freeAll();

        // The plugin is called by the name it gave, and the good one is not mentioned.
        QCOMPARE(m_messages, QStringList{"Error : Could not free BRX plugin: Bad rig"});
        QCOMPARE(m_host->count(), 0);
        // The library whose BRX_done failed stays loaded; the next one is freed.
        QCOMPARE(log(QStringLiteral("bad.log")).last(), QStringLiteral("done"));
        QVERIFY(stillLoaded(bad));
        QCOMPARE(log(QStringLiteral("good.log")).mid(4), QStringList({"done", "unload"}));
        QVERIFY(!stillLoaded(good));

        // Still loaded, but no longer in the table: nothing reaches it.
        m_host->sendChannel(1, 1, 1);
        m_host->showAbout(1);
        m_host->freeAll();
        QCOMPARE(log(QStringLiteral("bad.log")).last(), QStringLiteral("done"));
        // Still the one message from before: the second freeAll() found an empty table and did not
        // try the failed plugin again.
        QCOMPARE(m_messages.size(), 1);
    }

    // A frame goes out in two passes: the plugin's own channels, then the
    // grid's 32, so the first min(N, 32) channels get their value twice.
    void frameInTwoPasses_data()
    {
        QTest::addColumn<QByteArray>("channels");
        QTest::newRow("8 channels") << QByteArray("8");
        QTest::newRow("40 channels") << QByteArray("40");
        QTest::newRow("none") << QByteArray("0");
    }
    void frameInTwoPasses()
    {
        QFETCH(QByteArray, channels);
        recordInto(QStringLiteral("calls.log"), "Recorder", channels);
        QVERIFY(m_host->load(pluginPath(QStringLiteral("BRX_Recorder"))));
        OutputFrame frame;
        // Channels count from 1 and the array from 0, hence c - 1. With c % 10 neighbouring
        // channels have different values, so a frame shifted by one channel would show.
        for (int c = 1; c <= kMaxPluginChannels; ++c)
            frame.values[size_t(c - 1)] = uint8_t(c % 10);
        m_host->sendFrame(frame);

        QStringList expected;
        // The first pass follows the plugin's count and the second is always the grid's 32: 8
        // channels make 8 + 32 = 40 calls, 40 make 72, and a plugin with none still gets 32.
        for (int c = 1; c <= channels.toInt(); ++c)
            expected << QStringLiteral("datain %1 %2").arg(c).arg(c % 10);
        for (int c = 1; c <= kChannels; ++c)
            expected << QStringLiteral("datain %1 %2").arg(c).arg(c % 10);
        QCOMPARE(log().mid(4), expected);
    }
    void frameWithNoPluginSendsNothing()
    {
        PluginHost empty;
        empty.sendFrame(OutputFrame{}); // slot 1 is empty: no call, no failure
        QCOMPARE(empty.count(), 0);
    }

    void pathLongerThan255Loads()
    {
        QString folder = m_dir.path();
        // A single name is limited to 255 bytes on common file systems, so the length has to come
        // from folders inside folders.
        while (folder.size() < 300)
            folder += QStringLiteral("/a-rather-long-folder-name-for-plugins-of-the-test");
        QVERIFY(QDir().mkpath(folder));
        const QString path = folder + QStringLiteral("/BRX_Recorder.so");
        QVERIFY(QFile::copy(pluginPath(QStringLiteral("BRX_Recorder")), path));
        QVERIFY(path.size() > 255);

        recordInto(QStringLiteral("calls.log"), "Far away");
        QVERIFY(m_host->load(path));
        QCOMPARE(m_host->name(1), QStringLiteral("Far away"));
    }

    void pluginExceptionReachesCallerAsError_data()
    {
        QTest::addColumn<QString>("plugin");
        QTest::addColumn<bool>("about");
        QTest::addColumn<QString>("message");
        QTest::newRow("BRX_datain") << "BRX_ThrowDatain" << false
                                    << "The output plugin \"Rig\" failed in BRX_datain: BRX_datain refused";
        // What is thrown here does not derive from std::exception and carries no text to show, so
        // fixed words take its place.
        QTest::newRow("BRX_datain, not std::exception")
            << "BRX_ThrowDatainOdd" << false << "The output plugin \"Rig\" failed in BRX_datain: an unknown exception";
        QTest::newRow("BRX_about") << "BRX_ThrowAbout" << true
                                   << "The output plugin \"Rig\" failed in BRX_about: BRX_about refused";
        // A box laid out around a megabyte of text would freeze the window.
        QTest::newRow("BRX_about, a megabyte of text") << "BRX_ThrowAboutLong" << true
                                                       << "The output plugin \"Rig\" failed in BRX_about: "
                + shownInBox("BRX_about refused: " + QString(1 << 20, u'x'));
    }
    void pluginExceptionReachesCallerAsError()
    {
        QFETCH(QString, plugin);
        QFETCH(bool, about);
        QFETCH(QString, message);
        recordInto(QStringLiteral("calls.log"), "Rig");
        QVERIFY(m_host->load(pluginPath(plugin)));
        // Stays empty if nothing is thrown, so a host that swallowed the failure would fail the
        // comparison below.
        QString caught;
        try {
            if (about)
                m_host->showAbout(1);
            else
                m_host->sendChannel(1, 4, 1);
        } catch (const Error &e) {
            // Nothing but Error is caught: the host has to turn whatever the plugin throws into
            // one, and any other exception would fail the test.
            caught = e.message();
        }
        QCOMPARE(caught, message);
        // The plugin stays loaded and is freed normally.
        QCOMPARE(m_host->count(), 1);
        m_host->freeAll();
        QCOMPARE(log().mid(log().size() - 2), QStringList({"done", "unload"}));
        QVERIFY(m_messages.isEmpty());
    }

    // What a Load asks before it frees the plugin in use: could the file be a
    // plugin at all? Nothing in it is called, and the table is not touched.
    void checkLibraryCallsNothing_data()
    {
        QTest::addColumn<QString>("plugin");
        QTest::addColumn<QString>("reason");
        QTest::newRow("a plugin") << "BRX_Recorder" << QString();
        QTest::newRow("only the required two") << "BRX_Minimal" << QString();
        // Only the calls can tell.
        QTest::newRow("throws in BRX_init") << "BRX_ThrowInit" << QString();
        QTest::newRow("no BRX_getname") << "BRX_NoGetname"
                                        << "The library does not export BRX_getname";
        QTest::newRow("BRX_getstatus is data") << "BRX_DataStatus"
                                               << "BRX_getstatus is exported as data, not as a function";
        QTest::newRow("not a library") << "BRX_Broken" << QString::fromLocal8Bit(brokenLibraryError());
        QTest::newRow("no such file") << "BRX_Missing"
                                      << "not a regular file";
    }
    void checkLibraryCallsNothing()
    {
        QFETCH(QString, plugin);
        QFETCH(QString, reason);
        // This log outlasts the row and other tests use it as well. The whole of it is compared at
        // the end, so old lines must go first.
        QFile::remove(logPath(QStringLiteral("first.log")));
        recordInto(QStringLiteral("first.log"), "First");
        // Another file than any checked: a check of the file in use would share its handle.
        QVERIFY(m_host->load(pluginPath(QStringLiteral("BRX_NullName"))));
        recordInto(QStringLiteral("calls.log"), "Second");
        const QString path = pluginPath(plugin);
        // Called on the class and not on a host, so it has no table it could change. An empty text
        // means that nothing speaks against the file so far; a failure in BRX_init shows only on a
        // real load.
        QCOMPARE(PluginHost::checkLibrary(path), reason);
        const QStringList calls = log();
        // Opening a library runs its own start-up and closing it its tear-down, so these two lines
        // may appear. The log stays empty for a file that cannot be opened. "getnch" or a later
        // line would mean that an entry was called.
        QVERIFY2(calls.isEmpty() || calls == QStringList({"load", "unload"}), qPrintable(calls.join(u',')));
        QVERIFY(!stillLoaded(path));
        QCOMPARE(m_host->count(), 1);
        QCOMPARE(m_host->path(1), pluginPath(QStringLiteral("BRX_NullName")));
        QCOMPARE(log(QStringLiteral("first.log")), QStringList({"load", "getnch", "getname", "init"}));
    }

    // The status bar and the player name a plugin that gave no name by its file.
    void shownNameFallsBackOnTheFile()
    {
        QVERIFY(m_host->load(pluginPath(QStringLiteral("BRX_NullName"))));
        QCOMPARE(m_host->name(1), QString());
        QCOMPARE(m_host->shownName(1), QFileInfo(pluginPath(QStringLiteral("BRX_NullName"))).fileName());
        // With no plugin in the slot there is no file to fall back on, and the text is empty.
        QCOMPARE(m_host->shownName(2), QString());
    }

    // The guide's example is these very files, and it loads.
    void guideExampleIsTheBuiltExample()
    {
        QFile guide(QStringLiteral(RIVELTA_SOURCE_DIR "/docs/plugins.md"));
        QVERIFY(guide.open(QIODevice::ReadOnly));
        const QByteArray text = guide.readAll();
        for (const char *name : {"example.c", "CMakeLists.txt"}) {
            QFile file(QStringLiteral(RIVELTA_SOURCE_DIR "/plugins/sdk/example/") + QLatin1String(name));
            QVERIFY(file.open(QIODevice::ReadOnly));
            // The guide must hold both files byte for byte, spaces and line ends included, so a
            // change to either file has to be copied into the guide.
            QVERIFY2(text.contains(file.readAll()), name);
        }
        QVERIFY(m_host->load(pluginPath(QStringLiteral("BRX_Example"))));
        QCOMPARE(m_host->name(1), QStringLiteral("Example console rig"));
        QCOMPARE(m_host->channelCount(1), uint8_t(8));
        // It says how it is: nothing played yet.
        QCOMPARE(m_host->status(1),
                 (PluginStatus{true, PluginState::Waiting, QStringLiteral("Example: waiting: no step played yet")}));
    }
};

QTEST_GUILESS_MAIN(TestPluginHost)
#include "tst_plugin_host.moc"
