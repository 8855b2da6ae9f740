// SPDX-License-Identifier: GPL-3.0-or-later
// The saved settings and the Hardware Output menu in the real window: the
// reads at creation, the writes at destruction, Load, Configure, Unload and
// Get plugins with the recording test plugins, and the plugin reload.
#include "plugin_host.h"
#include "fake_prompter.h"
#include "guide_window.h"
#include "settings_names.h"
#include "settings_store.h"
#include "show_engine.h"
#include "status_bar.h"
#include "main_window_test_seam.h"

#include <QAction>
#include <QDir>
#include <QScreen>
#include <QTextBrowser>
#include <QtTest>

#include <sys/stat.h>

using rivelta::FakePrompter;
using rivelta::MainWindow;
using rivelta::Prompter;
using rivelta::SettingsStore;
namespace names = rivelta::settings;

namespace {

// The bounds a window has when no saved bounds were applied. Tests compare against it both for a
// first run and for saved bounds that were rejected.
const QRect kDefault(MainWindow::kDefaultLeft, MainWindow::kDefaultTop, MainWindow::kDefaultWidth,
                     MainWindow::kDefaultHeight);
// The first two lines of the error box for a failed Load. The box separates its lines with a
// carriage return, so a test must split on that and not on a newline.
const QString kLoadFailed =
    QStringLiteral("An error occurred while loading the BRXP.\rThe file is damaged or not a valid BRX plugin.");

// Gives the full path of a test plugin: BRX_Recorder becomes the test plugin folder plus
// /BRX_Recorder.so. The path is only put together, not looked up, so a name such as
// BRX_NoSuchPlugin yields a path with no file behind it.
QString plugin(const char *name)
{
    return QStringLiteral(RIVELTA_TEST_PLUGIN_DIR "/") + QLatin1String(name) + QStringLiteral(".so");
}

} // namespace

// The tests drive a real MainWindow and watch it from outside. Picks for the file dialogs are
// queued in the prompter, actions are triggered through the seam, and results are read from the
// prompter's messages, the settings file and the log the test plugins write. The constructor reads
// the settings and the destructor writes them, so tests put a window in its own block: leaving the
// block is the exit, and a second window stands for the next run.
class TestSettingsPluginMenu : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this before each test function and again before each data row, so no row sees
    // the settings or the log of another.
    void init();
    void cleanup();

    void firstRunAppliesNothingAndSavesTheBounds();
    void secondRunOpensWhereTheFirstEnded();
    void readsStopAtTheFirstFailure_data();
    void readsStopAtTheFirstFailure();
    void keepTimeSavedAndRestored_data();
    void keepTimeSavedAndRestored();
    void reloadAtCreation_data();
    void reloadAtCreation();
    void reloadThatNeverReturnedIsNotTriedAgain();
    void startWithoutReloadingThePlugin();
    void boundsOffEveryScreenAreNotApplied_data();
    void boundsOffEveryScreenAreNotApplied();
    void maximizedWindowSavesItsBoundsAndReopensNormal();
    void minimizedWindowSavesItsNormalBounds();

    void loadConfigureUnload();
    void failingLoadWhileAnotherIsLoaded_data();
    void failingLoadWhileAnotherIsLoaded();
    void failingLoadKeepsTheRememberedPluginsProblem();
    void loadingAnotherPluginReplacesTheFirst();
    void loadThatPicksNothingLoadableChangesNothing_data();
    void loadThatPicksNothingLoadableChangesNothing();
    void loadRefusesASpecialFile();
    void configure_data();
    void configure();
    void failedWriteOfThePluginPathReachesTheErrorBox();
    void getPluginsOpensTheShippedGuide();
    void patternDialogsStartInTheUsersFolders_data();
    void patternDialogsStartInTheUsersFolders();

private:
    // The window keeps a plain pointer to the prompter, so it has to go before m_prompter does.
    // Dropping the returned pointer is what makes the window save its settings.
    std::unique_ptr<MainWindow> openWindow() { return std::make_unique<MainWindow>(m_prompter.get()); }
    // A store of the test's own on the window's settings file.
    std::unique_ptr<SettingsStore> store();
    // Prepares a complete earlier run: bounds, both folders and the plugin path. KeepTime is left
    // out, so a test that wants it writes it separately. An empty string is stored as a value that
    // is present but empty.
    void saveAll(const QRect &bounds, const QString &brxpDir, const QString &ltpDir, const QString &pluginPath);
    QStringList recorderLog() const;
    // Follows from the XDG_CONFIG_HOME that init() sets. The two must stay in step, or the tests
    // look at a file the window doesn't use.
    QString settingsFile() const { return m_dir->path() + QStringLiteral("/config/Rivelta/settings.conf"); }
    // The raw file, for what a read through the store can't tell apart: a text value that is
    // missing and one that is stored empty both read as empty.
    QByteArray settingsBytes() const;
    // Both items must be in the given state. With one enabled and one disabled the answer is false
    // for either argument, so passing false is not the same as negating the result for true.
    static bool pluginItemsEnabled(MainWindow &w, bool enabled)
    {
        return seam(w).action("pluginConfigureAction")->isEnabled() == enabled
            && seam(w).action("pluginUnloadAction")->isEnabled() == enabled;
    }

    // Holds the settings file and the plugin log of the current test; resetting it deletes both
    // from disk.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Stands in for the user: it hands out the queued files and keeps the dialogs and messages it
    // was asked to show. It must outlive the windows, which holds because they are locals of the
    // test functions.
    std::unique_ptr<FakePrompter> m_prompter;
};

void TestSettingsPluginMenu::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // Before any window exists: the window opens its store at creation.
    qputenv("XDG_CONFIG_HOME", (m_dir->path() + "/config").toUtf8());
    // The file that recorderLog() reads back. Like the settings folder, it is set for the whole
    // process and must be in place before a plugin is loaded.
    qputenv("RIVELTA_RECORDER_LOG", (m_dir->path() + "/recorder.log").toUtf8());
    m_prompter = std::make_unique<FakePrompter>();
}

// Runs after the test function has returned, when its local windows are gone and have written
// their last log lines.
void TestSettingsPluginMenu::cleanup()
{
    // Every window unloads its plugins at its end.
    const QStringList log = recorderLog();
    // The count compares whole entries, so "unload" is not taken for a "load". The log load,
    // getnch, getname, init, done, unload gives 1 on both sides. The log has to be read before
    // m_dir goes, since the file lies in it.
    QCOMPARE(log.count(QStringLiteral("unload")), log.count(QStringLiteral("load")));
    m_prompter.reset();
    m_dir.reset();
}

// Each call opens a new store. Tests use it to prepare settings before a window exists and to read
// what a window left behind. A store used as a temporary lives until the end of its statement.
std::unique_ptr<SettingsStore> TestSettingsPluginMenu::store()
{
    auto s = std::make_unique<SettingsStore>();
    s->openKey(names::kKeyPath, true);
    return s;
}

void TestSettingsPluginMenu::saveAll(const QRect &bounds, const QString &brxpDir, const QString &ltpDir,
                                     const QString &pluginPath)
{
    // This store is gone when the function returns, before the caller opens a window on the same
    // file.
    auto s = store();
    s->writeInteger(names::kMainFormLeft, bounds.left());
    s->writeInteger(names::kMainFormTop, bounds.top());
    s->writeInteger(names::kMainFormWidth, bounds.width());
    s->writeInteger(names::kMainFormHeight, bounds.height());
    s->writeText(names::kBRXPDir, brxpDir);
    s->writeText(names::kLTPDir, ltpDir);
    s->writeText(names::kBRXPFilename, pluginPath);
}

QStringList TestSettingsPluginMenu::recorderLog() const
{
    QFile f(m_dir->path() + "/recorder.log");
    // No log file means that no plugin has written a line yet, which counts as an empty log and
    // not as an error.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // The entries are one word per line. Skipping empty parts keeps the final newline from adding
    // an entry: "load\ninit\n" gives two entries, not three. Tests rely on this when they skip a
    // fixed number of entries.
    return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

QByteArray TestSettingsPluginMenu::settingsBytes() const
{
    QFile f(settingsFile());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// --- reading and writing the settings

void TestSettingsPluginMenu::firstRunAppliesNothingAndSavesTheBounds()
{
    {
        auto w = openWindow();
        QVERIFY(QFile::exists(settingsFile())); // the key was created
        QCOMPARE(w->outerBounds(), kDefault);
        // No folder saved: Load starts among the shipped plugins (the build tree's here).
        QCOMPARE(seam(*w).openPluginDialog().initialDir, QStringLiteral(RIVELTA_PLUGIN_OUT_DIR));
        // The pattern dialog has a different fallback from the plugin dialog: the home folder, not
        // the shipped plugins.
        QCOMPARE(seam(*w).openPatternDialog().initialDir, QDir::homePath());
        QCOMPARE(seam(*w).pluginHost().count(), 0);
        QVERIFY(pluginItemsEnabled(*w, false));
    }
    // The window was destroyed at the end of the block, so its writes can be read now. Inside the
    // block these values would not have been saved yet.
    auto s = store();
    QCOMPARE(s->readInteger(names::kMainFormLeft), kDefault.left());
    QCOMPARE(s->readInteger(names::kMainFormTop), kDefault.top());
    QCOMPARE(s->readInteger(names::kMainFormWidth), kDefault.width());
    QCOMPARE(s->readInteger(names::kMainFormHeight), kDefault.height());
    // Neither dialog was used, so neither folder was written.
    QVERIFY(!settingsBytes().contains("BRXPDir"));
    QVERIFY(!settingsBytes().contains("LTPDir"));
    // Missing settings are normal on a first run and must not bring up a message box.
    QVERIFY(m_prompter->messages.isEmpty());
}

void TestSettingsPluginMenu::secondRunOpensWhereTheFirstEnded()
{
    const QRect moved(30, 40, 600, 420);
    {
        auto w = openWindow();
        w->setOuterBounds(moved);
        // A plugin picked in the dialog counts even when it cannot be loaded.
        m_prompter->files << m_dir->path() + "/rigs/BRX_Gone.so";
        // The picked file doesn't exist and no plugin is loaded, but its folder is remembered:
        // /rigs below the temporary folder is where the next Load starts.
        seam(*w).action("pluginLoadAction")->trigger();
        // The equals sign is there on purpose. The file stores lines of the form name:type=value,
        // so a path that contains the separator must come back whole, as /shows/a=b.
        seam(*w).openPatternDialog().fileName = "/shows/a=b/chase.LTP"; // as a pick in the open dialog leaves it
        seam(*w).savePatternDialog().fileName = "/elsewhere/saved.LTP"; // never saved
    }
    auto w = openWindow();
    QCOMPARE(w->outerBounds(), moved);
    QCOMPARE(seam(*w).openPluginDialog().initialDir, m_dir->path() + "/rigs");
    QCOMPARE(seam(*w).openPatternDialog().initialDir, "/shows/a=b");
    // Both pattern dialogs start from the one saved folder, which came from the open dialog. Had
    // the save dialog's file name counted, this would be /elsewhere.
    QCOMPARE(seam(*w).savePatternDialog().initialDir, "/shows/a=b");
    QVERIFY(m_prompter->messages.isEmpty());
}

// The reads run in a fixed order: left, top, width, height, plugin folder, pattern folder, plugin
// path. A row breaks one of them and states what was applied before the chain ended. A missing
// integer ends it, and so does a value of the wrong type, but a missing text only reads as empty.
void TestSettingsPluginMenu::readsStopAtTheFirstFailure_data()
{
    QTest::addColumn<QString>("broken");    // the value that is missing or of the wrong type
    QTest::addColumn<bool>("missing");      // else it holds the other type
    QTest::addColumn<int>("boundsApplied"); // left, top, width, height: how many
    QTest::addColumn<bool>("brxpDirApplied");
    QTest::addColumn<bool>("ltpDirApplied");
    QTest::addColumn<bool>("reloaded");

    QTest::newRow("nothing broken") << "" << false << 4 << true << true << true;
    QTest::newRow("MainFormLeft missing") << names::kMainFormLeft << true << 0 << false << false << false;
    QTest::newRow("MainFormHeight missing") << names::kMainFormHeight << true << 3 << false << false << false;
    // The left edge was read before the failure, so it alone is applied. Top, width and height
    // keep the designed values, and neither the folders nor the plugin path is reached.
    QTest::newRow("text under MainFormTop") << names::kMainFormTop << false << 1 << false << false << false;
    QTest::newRow("text under MainFormWidth") << names::kMainFormWidth << false << 2 << false << false << false;
    // The one gap that doesn't end the chain: the Load dialog falls back to the shipped plugins,
    // while the pattern folder and the plugin path are still read.
    QTest::newRow("BRXPDir missing reads as empty") << names::kBRXPDir << true << 4 << false << true << true;
    QTest::newRow("integer under BRXPDir") << names::kBRXPDir << false << 4 << false << false << false;
    QTest::newRow("integer under LTPDir") << names::kLTPDir << false << 4 << true << false << false;
    // The plugin path is read last, so everything else is already applied and only the reload is
    // lost.
    QTest::newRow("integer under BRXPFilename") << names::kBRXPFilename << false << 4 << true << true << false;
}

void TestSettingsPluginMenu::readsStopAtTheFirstFailure()
{
    QFETCH(QString, broken);
    QFETCH(bool, missing);
    QFETCH(int, boundsApplied);
    QFETCH(bool, brxpDirApplied);
    QFETCH(bool, ltpDirApplied);
    QFETCH(bool, reloaded);

    const QRect saved(20, 30, 640, 480);
    // In the order the window reads them, and parallel to boundNames below. This order is what
    // lets boundsApplied be a simple count.
    const QList<int> savedValues{saved.left(), saved.top(), saved.width(), saved.height()};
    const QStringList boundNames{names::kMainFormLeft, names::kMainFormTop, names::kMainFormWidth,
                                 names::kMainFormHeight};
    {
        auto s = store();
        for (int i = 0; i < 4; ++i) {
            // The broken value is left out here and written with the wrong type further down if
            // the row asks for that. An empty name, as in the first row, matches nothing, so
            // everything is written.
            if (boundNames[i] == broken)
                continue;
            s->writeInteger(boundNames[i], savedValues[i]);
        }
        const QStringList texts{names::kBRXPDir, names::kLTPDir, names::kBRXPFilename};
        // The path names a plugin that does load, so a plugin count of 1 shows that the last read
        // was reached.
        const QStringList values{"/rigs", "/shows", plugin("BRX_Recorder")};
        for (int i = 0; i < 3; ++i) {
            if (texts[i] != broken)
                s->writeText(texts[i], values[i]);
        }
        // Puts the opposite type under the name: text for a bound, an integer for a folder or the
        // plugin path. Rows with a missing value skip this and leave the gap.
        if (!missing && !broken.isEmpty()) {
            if (boundNames.contains(broken))
                s->writeText(broken, "x");
            else
                s->writeInteger(broken, 1);
        }
    }

    auto w = openWindow();
    const QList<int> designedValues{kDefault.left(), kDefault.top(), kDefault.width(), kDefault.height()};
    const QRect b = w->outerBounds();
    const QList<int> actual{b.left(), b.top(), b.width(), b.height()};
    // With boundsApplied at 1, the left edge must be the saved 20, while top, width and height
    // must equal those of kDefault. A partly read set of bounds is therefore kept and not rolled
    // back.
    for (int i = 0; i < 4; ++i)
        QCOMPARE(actual[i], i < boundsApplied ? savedValues[i] : designedValues[i]);
    QCOMPARE(seam(*w).openPluginDialog().initialDir, brxpDirApplied ? "/rigs" : RIVELTA_PLUGIN_OUT_DIR);
    QCOMPARE(seam(*w).openPatternDialog().initialDir, ltpDirApplied ? "/shows" : QDir::homePath());
    QCOMPARE(seam(*w).savePatternDialog().initialDir, seam(*w).openPatternDialog().initialDir);
    QCOMPARE(seam(*w).pluginHost().count(), reloaded ? 1 : 0);
    QVERIFY(pluginItemsEnabled(*w, reloaded));
    // A broken settings file is tolerated silently, wherever the chain ended.
    QVERIFY(m_prompter->messages.isEmpty());
}

void TestSettingsPluginMenu::keepTimeSavedAndRestored_data()
{
    QTest::addColumn<QString>("stored"); // an integer, "text" for a text value, "" for none
    QTest::addColumn<bool>("boundsSaved");
    QTest::addColumn<bool>("restored");

    QTest::newRow("saved on") << "1" << true << true;
    QTest::newRow("saved off") << "0" << true << false;
    QTest::newRow("none saved (first run)") << "" << false << false;
    // The test stores the text "1" in this row, the same digit as in the first row. The setting
    // still comes up off, because the type decides and not the look of the value.
    QTest::newRow("text under KeepTime") << "text" << true << false;
    // The bounds reads stop at their first failure; this one is read apart.
    QTest::newRow("saved on, bounds missing") << "1" << false << true;
}

// The item shows the saved setting and sets the timer's mode; closing the
// window saves what the item shows then.
void TestSettingsPluginMenu::keepTimeSavedAndRestored()
{
    QFETCH(QString, stored);
    QFETCH(bool, boundsSaved);
    QFETCH(bool, restored);
    {
        auto s = store();
        // When this is skipped, the bounds are missing and the chain of reads ends at its first
        // value. KeepTime must be restored all the same.
        if (boundsSaved)
            saveAll(QRect(20, 30, 640, 480), "/rigs", "/shows", QString());
        if (stored == "text")
            s->writeText(names::kKeepTime, "1");
        else if (!stored.isEmpty())
            s->writeInteger(names::kKeepTime, stored.toInt());
    }
    {
        auto w = openWindow();
        QCOMPARE(seam(*w).action("keepTimeAction")->isChecked(), restored);
        QCOMPARE(seam(*w).engine().keepTime(), restored);
        if (boundsSaved)
            QCOMPARE(seam(*w).openPatternDialog().initialDir, "/shows"); // the other reads went on
        // Flips the item away from what was restored, so the value saved at exit can't be mistaken
        // for the old one left in place.
        seam(*w).action("keepTimeAction")->trigger();
        QCOMPARE(seam(*w).engine().keepTime(), !restored);
    }
    // A row that was restored on ends with 0, the others with 1. The read as an integer also shows
    // that the text stored in one row was replaced by a value of the right type.
    QCOMPARE(store()->readInteger(names::kKeepTime), restored ? 0 : 1);
    QVERIFY(m_prompter->messages.isEmpty());
}

// The failing rows end at different stages: some have no file to open, BRX_Broken is a file that
// can't be loaded as a library, and BRX_ThrowInit loads but throws when it is started.
void TestSettingsPluginMenu::reloadAtCreation_data()
{
    QTest::addColumn<QString>("saved");
    QTest::addColumn<bool>("loads");
    QTest::newRow("existing plugin") << plugin("BRX_Recorder") << true;
    QTest::newRow("file gone") << plugin("BRX_NoSuchPlugin") << false;
    QTest::newRow("a folder") << QStringLiteral(RIVELTA_TEST_PLUGIN_DIR) << false;
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("no library") << plugin("BRX_Broken") << false;
    QTest::newRow("throws in BRX_init") << plugin("BRX_ThrowInit") << false;
}

void TestSettingsPluginMenu::reloadAtCreation()
{
    QFETCH(QString, saved);
    QFETCH(bool, loads);
    saveAll(kDefault, "/rigs", "/shows", saved);
    {
        auto w = openWindow();
        QCOMPARE(seam(*w).pluginHost().count(), loads ? 1 : 0);
        QVERIFY(pluginItemsEnabled(*w, loads));
        QVERIFY(m_prompter->messages.isEmpty()); // a failed reload says nothing
        if (loads)
            QCOMPARE(recorderLog(), QStringList({"load", "getnch", "getname", "init"}));
    }
    // The window is gone here. Skipping the four entries from creation leaves what the exit added:
    // BRX_done first, then the library is released.
    if (loads)
        QCOMPARE(recorderLog().mid(4), QStringList({"done", "unload"})); // unloaded at exit
    // Neither a successful nor a failed reload changes the saved path, so a plugin whose file is
    // away for one run is not forgotten.
    QCOMPARE(store()->readText(names::kBRXPFilename), saved);            // looked at again next time
}

// What a start that a plugin crashed in BRX_init leaves behind (the crash
// itself is watched in a child process by tst_plugin_reload).
void TestSettingsPluginMenu::reloadThatNeverReturnedIsNotTriedAgain()
{
    saveAll(kDefault, "/rigs", "/shows", plugin("BRX_CrashInit"));
    // The same path under both names is the trace of a reload that began and didn't finish. The
    // window must recognise it from the settings alone, before it touches the plugin.
    store()->writeText(names::kBRXPReloading, plugin("BRX_CrashInit"));
    {
        auto w = openWindow(); // reloading it would crash this test
        QCOMPARE(seam(*w).pluginHost().count(), 0);
        QVERIFY(pluginItemsEnabled(*w, false));
        // Unlike an ordinary failed reload, which is silent, this one is reported, and the text
        // names the plugin so that the user knows which one was dropped.
        QCOMPARE(m_prompter->messages.size(), 1);
        QCOMPARE(m_prompter->messages[0].caption, "Rivelta");
        QVERIFY(m_prompter->messages[0].text.contains(plugin("BRX_CrashInit")));
    }
    // Both values are emptied, so the next start neither tries the plugin nor reports it again.
    QCOMPARE(store()->readText(names::kBRXPFilename), QString());
    QCOMPARE(store()->readText(names::kBRXPReloading), QString());
    auto again = openWindow(); // told once
    QCOMPARE(m_prompter->messages.size(), 1);
}

void TestSettingsPluginMenu::startWithoutReloadingThePlugin()
{
    saveAll(kDefault, "/rigs", "/shows", plugin("BRX_Recorder"));
    {
        // Built directly because openWindow() can't pass options. The false switches off the
        // reload of the saved plugin.
        MainWindow w(m_prompter.get(), nullptr, rivelta::MainWindowOptions{false});
        QCOMPARE(seam(w).pluginHost().count(), 0);
        QVERIFY(pluginItemsEnabled(w, false));
        // An empty log shows more than a count of 0: the library was not even opened, since
        // opening it alone would add "load".
        QVERIFY(recorderLog().isEmpty());
    }
    // Skipping the reload applies to this one run; the path is kept through the exit for the next
    // ordinary start.
    QCOMPARE(store()->readText(names::kBRXPFilename), plugin("BRX_Recorder"));
    QVERIFY(m_prompter->messages.isEmpty());
}

// Saved bounds wholly outside the screen are dropped in favour of kDefault. Bounds partly outside
// are moved in with their size kept, and bounds larger than the screen are cut to it. The rows are
// computed from the screen the test runs on, so no fixed resolution is needed.
void TestSettingsPluginMenu::boundsOffEveryScreenAreNotApplied_data()
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QTest::addColumn<QRect>("saved");
    QTest::addColumn<QRect>("applied");
    QTest::newRow("far right and below") << QRect(screen.right() + 5000, screen.bottom() + 5000, 514, 370) << kDefault;
    // On a screen that starts at 0, the window would span -3000 to -2487, so no part of it is
    // visible.
    QTest::newRow("left of the screen") << QRect(screen.left() - 3000, 100, 514, 370) << kDefault;
    QTest::newRow("above the screen") << QRect(100, screen.top() - 1000, 514, 370) << kDefault;
    QTest::newRow("inside") << QRect(screen.left() + 10, screen.top() + 20, 514, 370)
                            << QRect(screen.left() + 10, screen.top() + 20, 514, 370);
    QTest::newRow("partly off, top left: moved in")
        << QRect(screen.left() - 100, screen.top() - 50, 514, 370) << QRect(screen.topLeft(), QSize(514, 370));
    // QRect::right() is the last column inside the rectangle, hence the + 1. On a 1920 by 1080
    // screen at the origin, right() is 1919 and the expected left edge is 1919 + 1 - 514 = 1406;
    // the top is 1079 + 1 - 370 = 710.
    QTest::newRow("partly off, bottom right: moved in")
        << QRect(screen.right() - 100, screen.bottom() - 50, 514, 370)
        << QRect(screen.right() + 1 - 514, screen.bottom() + 1 - 370, 514, 370);
    // A frame that sticks out 8 pixels on each side is 16 wider and 16 higher than the screen, so
    // moving it can't be enough and it takes the screen's own rectangle.
    QTest::newRow("maximized frame, negative edges: fitted")
        << QRect(screen.left() - 8, screen.top() - 8, screen.width() + 16, screen.height() + 16) << screen;
    // Saved at 1x on a large monitor, opened at 2x or on a smaller one.
    QTest::newRow("larger than the screen: fitted")
        << QRect(screen.left() + 40, screen.top() + 30, screen.width() * 2, screen.height() * 2) << screen;
}

void TestSettingsPluginMenu::boundsOffEveryScreenAreNotApplied()
{
    QFETCH(QRect, saved);
    QFETCH(QRect, applied);
    saveAll(saved, "/rigs", "/shows", QString());
    auto w = openWindow();
    QCOMPARE(w->outerBounds(), applied);
    QCOMPARE(seam(*w).openPatternDialog().initialDir, "/shows"); // the reads went on
    // The bounds are checked again once the window is on screen, because showing it can still move
    // or resize it. The window system answers later, so the comparison is retried.
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    QTRY_COMPARE(w->outerBounds(), applied);
}

void TestSettingsPluginMenu::maximizedWindowSavesItsBoundsAndReopensNormal()
{
    QRect maximized;
    {
        auto w = openWindow();
        w->showMaximized();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QTRY_VERIFY(w->isMaximized());
        // The maximized state can be reported before the new size has arrived. Without this wait
        // the old bounds could be recorded as the maximized ones.
        QTRY_VERIFY(w->outerBounds().width() > kDefault.width());
        maximized = w->outerBounds();
    }
    // Closing a maximized window saves the bounds it had on screen, not those it would return to.
    auto s = store();
    QCOMPARE(QRect(s->readInteger(names::kMainFormLeft), s->readInteger(names::kMainFormTop),
                   s->readInteger(names::kMainFormWidth), s->readInteger(names::kMainFormHeight)),
             maximized);
    auto w = openWindow();
    // Only the rectangle is saved, not the state: the next window is a normal one that covers the
    // same area.
    QVERIFY(!w->isMaximized());
    QCOMPARE(w->outerBounds(), maximized);
}

void TestSettingsPluginMenu::minimizedWindowSavesItsNormalBounds()
{
    const QRect normal(40, 50, 520, 380);
    QRect before;
    {
        auto w = openWindow();
        w->setOuterBounds(normal);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        // Just the size is awaited, since a window system may choose another position than the one
        // asked for. The bounds the window really got are then taken as the expected value.
        QTRY_COMPARE(w->outerBounds().size(), normal.size());
        before = w->outerBounds();
        w->showMinimized();
        QTRY_VERIFY(w->isMinimized());
    }
    // What is saved is the rectangle from before minimizing, so the next run doesn't open with the
    // bounds of a minimized window.
    auto s = store();
    QCOMPARE(QRect(s->readInteger(names::kMainFormLeft), s->readInteger(names::kMainFormTop),
                   s->readInteger(names::kMainFormWidth), s->readInteger(names::kMainFormHeight)),
             before);
}

// --- the Hardware Output menu

void TestSettingsPluginMenu::loadConfigureUnload()
{
    const QString recorder = plugin("BRX_Recorder");
    {
        auto w = openWindow();
        // Queues the answer for the next file dialog. Picks are used in order, one for each Load.
        m_prompter->files << recorder;
        seam(*w).action("pluginLoadAction")->trigger();
        QCOMPARE(m_prompter->dialogs.size(), 1);
        QCOMPARE(m_prompter->dialogs[0].state.title, "Open BRXP");
        QCOMPARE(seam(*w).pluginHost().count(), 1);
        QVERIFY(pluginItemsEnabled(*w, true));
        // The path is written as soon as the plugin is loaded, while the window is still open, and
        // doesn't wait for the exit as the bounds do.
        QCOMPARE(store()->readText(names::kBRXPFilename), recorder);

        seam(*w).action("pluginConfigureAction")->trigger();
        QCOMPARE(recorderLog(), QStringList({"load", "getnch", "getname", "init", "about"}));

        seam(*w).action("pluginUnloadAction")->trigger();
        // The first five entries are the load and the Configure call from above. Unload adds
        // exactly BRX_done and the release of the library.
        QCOMPARE(recorderLog().mid(5), QStringList({"done", "unload"}));
        QCOMPARE(seam(*w).pluginHost().count(), 0);
        QVERIFY(pluginItemsEnabled(*w, false));
        QVERIFY(settingsBytes().contains("\nBRXPFilename:text=\n")); // written, empty
        QVERIFY(m_prompter->messages.isEmpty());
    }
    // Unload, then exit: the next run starts without a plugin.
    auto w = openWindow();
    QCOMPARE(seam(*w).pluginHost().count(), 0);
    QVERIFY(pluginItemsEnabled(*w, false));
    // Unload empties the plugin path but not the folder, so the next Load dialog still starts
    // where the plugin was found.
    QCOMPARE(seam(*w).openPluginDialog().initialDir, QStringLiteral(RIVELTA_TEST_PLUGIN_DIR));
}

// The rows differ in when the failure shows. A file that isn't a library, or one lacking an
// export, is rejected without calling it, and the plugin in use is left alone. An exception shows
// only during a call, and by then the plugin in use has been ended and has to be started again.
void TestSettingsPluginMenu::failingLoadWhileAnotherIsLoaded_data()
{
    QTest::addColumn<QString>("failing");
    QTest::addColumn<QString>("reason");  // part of the line below the fixed sentence
    QTest::addColumn<bool>("freedFirst"); // only its entry points told it was no plugin
    // The system loader's words name the file.
    QTest::newRow("no library") << plugin("BRX_Broken") << plugin("BRX_Broken") + ": " << false;
    QTest::newRow("no BRX_getname") << plugin("BRX_NoGetname") << "does not export BRX_getname" << false;
    QTest::newRow("throws in BRX_getnch") << plugin("BRX_ThrowGetnch") << "BRX_getnch refused" << true;
    QTest::newRow("throws in BRX_init") << plugin("BRX_ThrowInit") << "BRX_init refused" << true;
}

// A failed Load leaves one state: the plugin loaded before is in use, the
// status bar names it, and the next start reloads it.
void TestSettingsPluginMenu::failingLoadWhileAnotherIsLoaded()
{
    QFETCH(QString, failing);
    QFETCH(QString, reason);
    QFETCH(bool, freedFirst);
    const QString recorder = plugin("BRX_Recorder");
    {
        auto w = openWindow();
        m_prompter->files << recorder << failing;
        seam(*w).action("pluginLoadAction")->trigger();
        // Marks where the second Load begins, so the first load's entries don't count.
        const qsizetype before = recorderLog().size();
        seam(*w).action("pluginLoadAction")->trigger();
        // The failing file's own start-up and tear-down may stand in the log;
        // the plugin in use ended and started again only when the failing
        // one's entry points were called.
        const QStringList log = recorderLog().mid(before);
        QCOMPARE(log.count("done"), freedFirst ? 1 : 0);
        // The last four entries are the recorder starting again after the failing plugin was given
        // up.
        if (freedFirst)
            QCOMPARE(log.mid(log.size() - 4), QStringList({"load", "getnch", "getname", "init"}));
        QCOMPARE(m_prompter->messages.size(), 1);
        QCOMPARE(m_prompter->messages[0].caption, "Error");
        const QStringList lines = m_prompter->messages[0].text.split(u'\r');
        // Two fixed lines, then the reason, then the line about the plugin that stays. Without a
        // plugin in use the last line is missing and there are three.
        QCOMPARE(lines.size(), 4);
        QCOMPARE(lines.mid(0, 2).join(u'\r'), kLoadFailed);
        QVERIFY2(lines[2].contains(reason), qPrintable(lines[2]));
        QCOMPARE(lines[3], QStringLiteral("The output plugin loaded before stays in use: Recorder"));
        QCOMPARE(m_prompter->messages[0].icon, Prompter::Icon::Error);
        QCOMPARE(seam(*w).pluginHost().count(), 1);
        // The host numbers its plugins from 1, so this is the only one loaded.
        QCOMPARE(seam(*w).pluginHost().path(1), recorder);
        QVERIFY(pluginItemsEnabled(*w, true));
        // Brings the status bar up to date before its text is read. The arrow and the dash are not
        // ASCII, so the expected text is decoded from UTF-8.
        seam(*w).showState();
        QVERIFY2(seam(*w).statusBar()->panelText(0).contains(QString::fromUtf8("→ Recorder —")),
                 qPrintable(seam(*w).statusBar()->panelText(0)));
        QCOMPARE(store()->readText(names::kBRXPFilename), recorder);
    }
    // And the next run loads the same one.
    auto w = openWindow();
    QCOMPARE(seam(*w).pluginHost().path(1), recorder);
    QVERIFY(pluginItemsEnabled(*w, true));
}

// Without a plugin in use, a failed Load keeps the status bar's word on the
// remembered one that the next start tries again.
void TestSettingsPluginMenu::failingLoadKeepsTheRememberedPluginsProblem()
{
    // This plugin fails at creation without a message box; the status bar is where the failure
    // shows. Its text is recorded and must survive a second failure by a different file.
    saveAll(kDefault, "/rigs", "/shows", plugin("BRX_ThrowInit"));
    auto w = openWindow();
    QCOMPARE(seam(*w).pluginHost().count(), 0);
    const QString before = seam(*w).statusBar()->panelText(0);
    QVERIFY2(before.contains("BRX_ThrowInit.so could not be loaded"), qPrintable(before));
    m_prompter->files << plugin("BRX_Broken");
    seam(*w).action("pluginLoadAction")->trigger();
    QCOMPARE(m_prompter->messages.size(), 1);
    QCOMPARE(m_prompter->messages[0].text.split(u'\r').size(), 3); // nothing stays in use
    QCOMPARE(seam(*w).pluginHost().count(), 0);
    QVERIFY(pluginItemsEnabled(*w, false));
    seam(*w).showState();
    QCOMPARE(seam(*w).statusBar()->panelText(0), before);
    // The failed pick doesn't replace the saved path, so BRX_Broken is not what the next start
    // tries.
    QCOMPARE(store()->readText(names::kBRXPFilename), plugin("BRX_ThrowInit"));
}

void TestSettingsPluginMenu::loadingAnotherPluginReplacesTheFirst()
{
    auto w = openWindow();
    m_prompter->files << plugin("BRX_Recorder") << plugin("BRX_Minimal");
    seam(*w).action("pluginLoadAction")->trigger();
    seam(*w).action("pluginLoadAction")->trigger();
    // The new file is looked at first ("load", "unload": its own start-up and
    // tear-down, nothing called), then the first plugin goes, then the new
    // one comes.
    QCOMPARE(recorderLog().mid(4), QStringList({"load", "unload", "done", "unload", "load", "getnch", "getname"}));
    QCOMPARE(seam(*w).pluginHost().count(), 1);
    QVERIFY(pluginItemsEnabled(*w, true));
    QCOMPARE(store()->readText(names::kBRXPFilename), plugin("BRX_Minimal"));
    QVERIFY(m_prompter->messages.isEmpty());
}

// An empty pick stands for a cancelled dialog. The other two name something that is not a regular
// file, and both are passed over without a message.
void TestSettingsPluginMenu::loadThatPicksNothingLoadableChangesNothing_data()
{
    QTest::addColumn<QString>("pick");
    QTest::newRow("cancelled") << QString();
    QTest::newRow("file gone") << plugin("BRX_NoSuchPlugin");
    QTest::newRow("a folder") << QStringLiteral(RIVELTA_TEST_PLUGIN_DIR);
}

void TestSettingsPluginMenu::loadThatPicksNothingLoadableChangesNothing()
{
    QFETCH(QString, pick);
    auto w = openWindow();
    m_prompter->files << plugin("BRX_Recorder") << pick;
    seam(*w).action("pluginLoadAction")->trigger();
    const QStringList logBefore = recorderLog();
    seam(*w).action("pluginLoadAction")->trigger();
    // The log must be identical, not merely free of "done": had the pick been opened as a library,
    // "load" and "unload" could have been added.
    QCOMPARE(recorderLog(), logBefore); // no BRX_done
    QCOMPARE(seam(*w).pluginHost().count(), 1);
    QVERIFY(pluginItemsEnabled(*w, true));
    QCOMPARE(store()->readText(names::kBRXPFilename), plugin("BRX_Recorder"));
    QVERIFY(m_prompter->messages.isEmpty());
}

void TestSettingsPluginMenu::loadRefusesASpecialFile()
{
    const QString pipe = m_dir->path() + "/BRX_Pipe.so";
    // The pipe carries the usual .so ending, so its name gives no reason to refuse it; its file
    // type has to be looked at.
    QCOMPARE(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    auto w = openWindow();
    m_prompter->files << plugin("BRX_Recorder") << pipe;
    seam(*w).action("pluginLoadAction")->trigger();
    seam(*w).action("pluginLoadAction")->trigger(); // a named pipe would block the loader for good
    // Unlike a missing file or a folder, which are passed over in silence, the pipe is answered
    // with a message that names it.
    QCOMPARE(m_prompter->messageTexts(), QStringList{QStringLiteral("Cannot open file %1.").arg(pipe)});
    QCOMPARE(seam(*w).pluginHost().count(), 1); // the loaded plugin stays
    QVERIFY(pluginItemsEnabled(*w, true));
    QCOMPARE(store()->readText(names::kBRXPFilename), plugin("BRX_Recorder"));
}

void TestSettingsPluginMenu::configure_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("hasAbout");
    QTest::addColumn<bool>("errorBox");
    QTest::newRow("with BRX_about") << plugin("BRX_Recorder") << true << false;
    QTest::newRow("without BRX_about") << plugin("BRX_Minimal") << false << false;
    // The entry is logged before the exception is thrown, so this row expects both the "about"
    // line and the error box.
    QTest::newRow("BRX_about throws") << plugin("BRX_ThrowAbout") << true << true;
}

void TestSettingsPluginMenu::configure()
{
    QFETCH(QString, path);
    QFETCH(bool, hasAbout);
    QFETCH(bool, errorBox);
    auto w = openWindow();
    m_prompter->files << path;
    seam(*w).action("pluginLoadAction")->trigger();
    // The plugins log different numbers of entries at their start, four for BRX_Recorder and three
    // for BRX_Minimal, so the position is taken from the log and not fixed.
    const int lines = recorderLog().size();
    seam(*w).action("pluginConfigureAction")->trigger();
    QCOMPARE(recorderLog().mid(lines), hasAbout ? QStringList{"about"} : QStringList());
    QCOMPARE(m_prompter->messages.size(), errorBox ? 1 : 0);
    if (errorBox) {
        QCOMPARE(m_prompter->messages[0].caption, "Rivelta");
        QCOMPARE(m_prompter->messages[0].icon, Prompter::Icon::Error);
        QVERIFY(m_prompter->messages[0].text.contains("BRX_about refused"));
    }
    // An exception from BRX_about doesn't cost the user the plugin: it stays loaded and can be
    // configured or unloaded afterwards.
    QCOMPARE(seam(*w).pluginHost().count(), 1);
    QVERIFY(pluginItemsEnabled(*w, true));
}

void TestSettingsPluginMenu::failedWriteOfThePluginPathReachesTheErrorBox()
{
    auto w = openWindow();
    // The settings file becomes unwritable while the window runs.
    QVERIFY(QFile::remove(settingsFile()));
    // A folder now stands under the file's name, so opening it for writing fails whatever rights
    // the user running the test has. Taking away the write permission would not stop the
    // superuser.
    QVERIFY(QDir().mkpath(settingsFile()));

    m_prompter->files << plugin("BRX_Recorder");
    seam(*w).action("pluginLoadAction")->trigger();
    QCOMPARE(seam(*w).pluginHost().count(), 1); // loaded before the write failed
    QVERIFY(pluginItemsEnabled(*w, true));
    QCOMPARE(m_prompter->messages.size(), 1);
    QCOMPARE(m_prompter->messages[0].caption, "Rivelta");
    // The box names the value that could not be written. Load does its work first and saves
    // afterwards, so the failed write doesn't undo the load.
    QCOMPARE(m_prompter->messages[0].text, "Failed to set data for 'BRXPFilename'");
    QCOMPARE(m_prompter->messages[0].icon, Prompter::Icon::Error);

    seam(*w).action("pluginUnloadAction")->trigger();
    QCOMPARE(seam(*w).pluginHost().count(), 0); // unloaded before the write failed...
    QVERIFY(pluginItemsEnabled(*w, true));      // ...and the items were not reached
    QCOMPARE(m_prompter->messageTexts().size(), 2);
    QCOMPARE(m_prompter->messageTexts()[1], "Failed to set data for 'BRXPFilename'");

    seam(*w).action("pluginConfigureAction")->trigger(); // with no plugin: nothing at all
    QCOMPARE(m_prompter->messages.size(), 2);
}

void TestSettingsPluginMenu::getPluginsOpensTheShippedGuide()
{
    auto w = openWindow();
    // Get plugins is triggered once without a plugin and once with one loaded, since it must work
    // in both cases and leave the loaded plugin alone.
    seam(*w).action("getPluginsAction")->trigger();
    m_prompter->files << plugin("BRX_Recorder");
    seam(*w).action("pluginLoadAction")->trigger();
    seam(*w).action("getPluginsAction")->trigger();
    QVERIFY(seam(*w).guideWindow());
    QVERIFY(seam(*w).guideWindow()->isVisible());
    const QUrl url = seam(*w).guideWindow()->browser()->source();
    QVERIFY(url.isLocalFile());
    // Only the end of the path is fixed, because the part before it depends on where the program
    // lies. The next check makes sure that the file is really there.
    QVERIFY(url.toLocalFile().endsWith("/share/rivelta/output-plugins.html"));
    QVERIFY2(QFileInfo(url.toLocalFile()).isFile(), qPrintable(url.toLocalFile()));
    QCOMPARE(seam(*w).pluginHost().count(), 1);
    QVERIFY(pluginItemsEnabled(*w, true));
    QVERIFY(m_prompter->messages.isEmpty());
}

void TestSettingsPluginMenu::patternDialogsStartInTheUsersFolders_data()
{
    QTest::addColumn<QString>("savedFolder");
    QTest::addColumn<QString>("startsIn");
    QTest::newRow("none saved: home") << "" << QDir::homePath();
    QTest::newRow("a pattern folder saved") << "/shows"
                                            << "/shows";
}

// Open and Save As start in the pattern folder, else at home: never among
// the plugins, where Load had just been.
void TestSettingsPluginMenu::patternDialogsStartInTheUsersFolders()
{
    QFETCH(QString, savedFolder);
    QFETCH(QString, startsIn);
    // The plugin folder is saved empty, so the only folder the pattern dialogs could wrongly pick
    // up is the one Load uses next.
    saveAll(kDefault, QString(), savedFolder, QString());
    auto w = openWindow();
    m_prompter->files << plugin("BRX_Recorder");
    seam(*w).action("pluginLoadAction")->trigger();
    seam(*w).action("openAction")->trigger();
    seam(*w).action("saveAsAction")->trigger();
    QCOMPARE(m_prompter->dialogs.size(), 3);
    // Entry 0 is the Load dialog; 1 is Open and 2 is Save As, in the order they were triggered.
    for (int i : {1, 2}) {
        const rivelta::FileDialogState &state = m_prompter->dialogs[i].state;
        // The plugin just picked must not turn up as the suggested file name either.
        QCOMPARE(state.fileName, QString());
        QCOMPARE(state.initialDir, startsIn);
    }
}

// Supplies main() with the application object that the windows and the screen query need. The
// generated moc file is included below because the class with Q_OBJECT is defined in this source
// file and not in a header.
QTEST_MAIN(TestSettingsPluginMenu)
#include "tst_settings_and_plugin_menu.moc"
