// SPDX-License-Identifier: GPL-3.0-or-later
// The settings store on its per-user file: types, messages, awkward texts,
// damaged files and the atomic write.
#include "error.h"
#include "settings_file_backend.h"
#include "settings_store.h"

#include <QtTest>

#include "file_size_limit.h"

#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using rivelta::SettingsStore;

namespace {

// Drives SettingsStore against a real settings.conf, kept in a temporary folder that init makes
// and XDG_CONFIG_HOME points to. Tests write the file by hand with writeRaw or through a store,
// then read it back through a second store or as raw bytes, so that what is checked has passed
// through the disk. The file holds keys in brackets, with lines of the form name:type=value below
// them. Failures are compared by message, which errorOf takes from the error raised. Later tests
// limit file sizes or take away permissions to see what a failed save leaves behind.
const QString kKey = QStringLiteral("Software\\Rivelta");

// The message of the rivelta::Error that f raises, or "no error".
QString errorOf(const std::function<void()> &f)
{
    try {
        // Only rivelta::Error becomes text; any other exception passes through and fails the test.
        f();
    } catch (const rivelta::Error &e) {
        return e.message();
    }
    return QStringLiteral("no error");
}

} // namespace

class TestSettingsStore : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs init before and cleanup after every test function and every data row, so no row
    // sees the file of another.
    void init();
    void cleanup();

    void filePathFollowsXdg_data();
    void filePathFollowsXdg();
    void firstOpenCreatesTheKeyEmpty();
    void openWithoutCreateFailsAndEverythingFails();
    void closedStoreFailsEveryReadAndWrite();
    void unusableFolderFailsTheOpen();
    void integersRoundTrip_data();
    void integersRoundTrip();
    void textsRoundTrip_data();
    void textsRoundTrip();
    void textEndsAtFirstNul();
    void readsOfHandWrittenFile_data();
    void readsOfHandWrittenFile();
    void damagedFileFailsReadsAndIsReplacedByAWrite_data();
    void damagedFileFailsReadsAndIsReplacedByAWrite();
    void damagedFileIsKeptOnAFullDisk();
    void damagedFileThatCannotBeKeptIsNotOverwritten();
    void writeReplacesTheFileWhole();
    void fullDiskLeavesTheOldFileWhole();
    void twoStoresSeeEachOthersValues();
    void storeThatCannotBeSavedSaysWhy_data();
    void storeThatCannotBeSavedSaysWhy();

private:
    // Where the store keeps its file while XDG_CONFIG_HOME is as init set it. Tests that change
    // the variable cannot use this path for the store.
    QString path() const { return m_dir->path() + QStringLiteral("/Rivelta/settings.conf"); }
    void writeRaw(const QByteArray &bytes);
    QByteArray readRaw() const;
    std::unique_ptr<SettingsStore> openStore(bool create = true);

    // Held by pointer so that each test gets a new folder; resetting it deletes the folder and
    // what is in it.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestSettingsStore::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // Must be set before a store is made, or the test would work on the settings of the user who
    // runs it.
    qputenv("XDG_CONFIG_HOME", m_dir->path().toUtf8());
}

void TestSettingsStore::cleanup()
{
    m_dir.reset();
}

void TestSettingsStore::writeRaw(const QByteArray &bytes)
{
    // No store has been opened yet in most callers, so the folder may still be missing.
    QVERIFY(QDir().mkpath(QFileInfo(path()).absolutePath()));
    QFile f(path());
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

QByteArray TestSettingsStore::readRaw() const
{
    QFile f(path());
    // A file that cannot be opened gives an empty array, the same as an empty file; tests that
    // care ask QFile::exists.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

std::unique_ptr<SettingsStore> TestSettingsStore::openStore(bool create)
{
    auto store = std::make_unique<SettingsStore>();
    // The result is dropped here: callers that expect trouble ask isOpen or see the first read or
    // write fail.
    store->openKey(kKey, create);
    return store;
}

void TestSettingsStore::filePathFollowsXdg_data()
{
    QTest::addColumn<QByteArray>("xdg");
    QTest::addColumn<QString>("expected");
    const QString home = QDir::homePath() + "/.config/Rivelta/settings.conf";
    QTest::newRow("set") << QByteArray("/tmp/cfg") << "/tmp/cfg/Rivelta/settings.conf";
    QTest::newRow("empty") << QByteArray("") << home;
    // A relative path in XDG_CONFIG_HOME counts as not set, so the file does not depend on the
    // folder the program was started in.
    QTest::newRow("relative is ignored") << QByteArray("cfg") << home;
}

void TestSettingsStore::filePathFollowsXdg()
{
    QFETCH(QByteArray, xdg);
    QFETCH(QString, expected);
    // Replaces the value from init for this row only; init sets it again before the next.
    qputenv("XDG_CONFIG_HOME", xdg);
    QCOMPARE(rivelta::SettingsFileBackend::defaultFilePath(), expected);
}

void TestSettingsStore::firstOpenCreatesTheKeyEmpty()
{
    SettingsStore store;
    QVERIFY(store.openKey(kKey, true));
    // The line break in front shows that the key is not the first line: a header line comes before
    // it.
    QVERIFY(readRaw().contains("\n[Software\\Rivelta]\n"));
    // A missing integer is an error, while a missing text reads as empty.
    QCOMPARE(errorOf([&] { store.readInteger("MainFormLeft"); }), "Failed to get data for 'MainFormLeft'");
    QCOMPARE(store.readText("LTPDir"), QString());
}

void TestSettingsStore::openWithoutCreateFailsAndEverythingFails()
{
    SettingsStore store;
    QVERIFY(!store.openKey(kKey, false));
    QVERIFY(!QFile::exists(path()));
    QCOMPARE(errorOf([&] { store.readText("LTPDir"); }), "Failed to get data for 'LTPDir'");
    // A write may not open or create the key by the back door: it fails, and the file is still not
    // there afterwards.
    QCOMPARE(errorOf([&] { store.writeText("BRXPFilename", "x"); }), "Failed to set data for 'BRXPFilename'");
    QVERIFY(!QFile::exists(path()));
}

void TestSettingsStore::closedStoreFailsEveryReadAndWrite()
{
    SettingsStore store;
    QVERIFY(store.openKey(kKey, true));
    store.writeInteger("MainFormLeft", 5);
    store.closeKey();
    QCOMPARE(errorOf([&] { store.readInteger("MainFormLeft"); }), "Failed to get data for 'MainFormLeft'");
    QCOMPARE(errorOf([&] { store.writeInteger("MainFormLeft", 6); }), "Failed to set data for 'MainFormLeft'");
    // A fresh store still reads 5: closing kept the first value, and the refused write of 6 did
    // not reach the file.
    QCOMPARE(openStore()->readInteger("MainFormLeft"), 5);
}

// Create is asked for both times, yet it cannot help when something of the wrong kind sits in the
// way.
void TestSettingsStore::unusableFolderFailsTheOpen()
{
    // The place of the folder is taken by a plain file.
    QFile blocker(m_dir->path() + "/Rivelta");
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    SettingsStore store;
    QVERIFY(!store.openKey(kKey, true));
    QCOMPARE(errorOf([&] { store.writeInteger("MainFormTop", 1); }), "Failed to set data for 'MainFormTop'");

    // The file's place is taken by a folder: unreadable, so nothing opens.
    QVERIFY(blocker.remove());
    QVERIFY(QDir().mkpath(path()));
    QVERIFY(!SettingsStore().openKey(kKey, true));
}

void TestSettingsStore::integersRoundTrip_data()
{
    QTest::addColumn<int>("value");
    QTest::newRow("zero") << 0;
    QTest::newRow("designed left") << 200;
    QTest::newRow("off screen to the left") << -8;
    QTest::newRow("min") << int(INT32_MIN);
    QTest::newRow("max") << int(INT32_MAX);
}

void TestSettingsStore::integersRoundTrip()
{
    QFETCH(int, value);
    // Writing and reading use two stores, and the first is gone before the second opens, so the
    // value must come from the file.
    openStore()->writeInteger("MainFormLeft", value);
    QCOMPARE(openStore()->readInteger("MainFormLeft"), value);
}

// Most rows hold something the file format gives a meaning to: =, line breaks, %, #, brackets or a
// whole value line. Each must come back as plain text.
void TestSettingsStore::textsRoundTrip_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QString();
    QTest::newRow("path with =") << "/home/u/a=b/c=.so";
    QTest::newRow("newlines") << "first\nsecond\r\nthird\r";
    QTest::newRow("non-ASCII") << QString::fromUtf8("/home/jürgen/パターン/ämne 🎛");
    QTest::newRow("percent signs") << "100% %41 %zz %";
    QTest::newRow("looks like a comment") << "# not a comment";
    QTest::newRow("looks like a key") << "[Software\\Other]";
    QTest::newRow("looks like a value") << "MainFormLeft:int=5";
    QTest::newRow("blanks at both ends") << "  padded\t ";
    QTest::newRow("windows path") << "C:\\Rigs\\BRX_Demo.DLL";
    // The literal is split because a \x escape takes in every hex digit that follows, and would
    // swallow the b.
    QTest::newRow("control characters") << QString::fromUtf8("a\x01\x1f\x7f"
                                                             "b");
    QTest::newRow("long") << QString(20000, u'x');
    // fromUtf8 drops one leading byte order mark, so it is written twice for one to stay in the
    // text.
    QTest::newRow("starts with U+FEFF") << QString::fromUtf8("\xEF\xBB\xBF\xEF\xBB\xBF/rigs");
}

void TestSettingsStore::textsRoundTrip()
{
    QFETCH(QString, text);
    {
        // The block ends this store before the next one opens, so nothing can be read from its
        // memory.
        auto store = openStore();
        store->writeText("LTPDir", text);
        store->writeInteger("MainFormTop", 42); // a value after it must survive
    }
    auto store = openStore();
    QCOMPARE(store->readText("LTPDir"), text);
    QCOMPARE(store->readInteger("MainFormTop"), 42);
    QCOMPARE(readRaw().count('\n'), 4); // header, key, two values: nothing spilled onto new lines
}

void TestSettingsStore::textEndsAtFirstNul()
{
    // The length 5 is given so that the zero and the "/b" after it are really part of the text
    // passed in; without it the conversion would stop at the zero by itself.
    openStore()->writeText("BRXPDir", QString::fromUtf16(u"/a\0/b", 5));
    QCOMPARE(openStore()->readText("BRXPDir"), "/a");
}

void TestSettingsStore::readsOfHandWrittenFile_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("asInteger");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("result"); // the value read, or the message

    const QByteArray key = "[Software\\Rivelta]\n";
    QTest::newRow("missing integer") << key << true << "MainFormLeft"
                                     << "Failed to get data for 'MainFormLeft'";
    QTest::newRow("missing text") << key << false << "LTPDir"
                                  << "";
    // At two bytes a character, as in the registry, "a" and its ending zero take 4 bytes and fit
    // an integer, so it is the type that is wrong. "123" takes 6 bytes even without the zero, and
    // fails earlier with the other message.
    QTest::newRow("short text under an integer") << key + "MainFormTop:text=a\n"
                                                 << true << "MainFormTop"
                                                 << "Invalid data type for 'MainFormTop'";
    // As in the registry: a text longer than 4 bytes cannot be read into an integer.
    QTest::newRow("long text under an integer") << key + "MainFormTop:text=123\n"
                                                << true << "MainFormTop"
                                                << "Failed to get data for 'MainFormTop'";
    QTest::newRow("integer under a text") << key + "LTPDir:int=7\n"
                                          << false << "LTPDir"
                                          << "Invalid data type for 'LTPDir'";
    QTest::newRow("names ignore case") << key + "mainformwidth:int=514\n"
                                       << true << "MainFormWidth"
                                       << "514";
    QTest::newRow("key path ignores case") << QByteArray("[SOFTWARE\\rivelta]\nLTPDir:text=/p\n") << false << "LTPDir"
                                           << "/p";
    // The same name under another key does not count, even though that key comes first in the
    // file.
    QTest::newRow("value of another key") << "[Software\\Other]\nLTPDir:text=/p\n" + key << false << "LTPDir"
                                          << "";
    QTest::newRow("negative") << key + "MainFormLeft:int=-2147483648\n"
                              << true << "MainFormLeft"
                              << "-2147483648";
    // Escapes work in names too: %44 is D, so the name is LTPDir. In the value %2f is a slash, and
    // %C3%A9 are the two UTF-8 bytes of é.
    QTest::newRow("escapes, either case") << key + "LTP%44ir:text=%2f%C3%A9\n"
                                          << false << "LTPDir" << QString::fromUtf8("/é");
    QTest::newRow("byte order mark, comments, blank lines, no final newline")
        << QByteArray("\xEF\xBB\xBF# note\n\n") + key + "\n# x=1\nLTPDir:text=/q" << false << "LTPDir"
        << "/q";
}

void TestSettingsStore::readsOfHandWrittenFile()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, asInteger);
    QFETCH(QString, name);
    QFETCH(QString, result);
    writeRaw(file);
    // Opened without create, so the key must be found as the row writes it, in whatever case.
    auto store = openStore(false);
    QVERIFY(store->isOpen());
    QString got;
    const QString error =
        errorOf([&] { got = asInteger ? QString::number(store->readInteger(name)) : store->readText(name); });
    // Results and messages share one column: the value counts if nothing was raised, else the
    // message does.
    QCOMPARE(error == "no error" ? got : error, result);
}

void TestSettingsStore::damagedFileFailsReadsAndIsReplacedByAWrite_data()
{
    QTest::addColumn<QByteArray>("file");
    const QByteArray key = "[Software\\Rivelta]\n";
    // The length is given because the first byte is zero and would otherwise end the array at
    // once. 13 takes in the zero that ends the literal as well.
    QTest::newRow("binary noise") << QByteArray("\x00\x01\xfe\xff garbage", 13);
    QTest::newRow("line without =") << key + "MainFormLeft:int\n";
    QTest::newRow("line without type") << key + "MainFormLeft=5\n";
    // The line itself is well formed, but no key has been opened for it to belong to.
    QTest::newRow("value before any key") << "MainFormLeft:int=5\n" + key;
    QTest::newRow("unknown type") << key + "MainFormLeft:dword=5\n";
    QTest::newRow("integer with letters") << key + "MainFormLeft:int=5px\n";
    QTest::newRow("integer with blank") << key + "MainFormLeft:int= 5\n";
    // One more than the largest 32-bit integer, 2147483647.
    QTest::newRow("integer overflow") << key + "MainFormLeft:int=2147483648\n";
    QTest::newRow("empty integer") << key + "MainFormLeft:int=\n";
    QTest::newRow("bad escape") << key + "LTPDir:text=%G1\n";
    QTest::newRow("cut escape") << key + "LTPDir:text=%4\n";
    QTest::newRow("raw bytes that are no UTF-8") << key + "LTPDir:text=\xff\xfe\n";
    // The escape is well formed, but C3 only begins a two-byte UTF-8 character and the second byte
    // is missing.
    QTest::newRow("escaped bytes that are no UTF-8") << key + "LTPDir:text=%C3\n";
    QTest::newRow("carriage returns") << QByteArray("[Software\\Rivelta]\r\nMainFormLeft:int=5\r\n");
    // Names ignore case, so these two lines are the same name, and which value counts would be a
    // guess.
    QTest::newRow("duplicate value") << key + "MainFormLeft:int=5\nMAINFORMLEFT:int=6\n";
    QTest::newRow("duplicate key") << key + "MainFormLeft:int=5\n" + key;
    QTest::newRow("key without ]") << QByteArray("[Software\\Rivelta\nMainFormLeft:int=5\n");
    // The run of x alone is 1 MiB; the key line and the name come on top.
    QTest::newRow("too large") << key + "LTPDir:text=" + QByteArray(1024 * 1024, 'x') + "\n";
}

void TestSettingsStore::damagedFileFailsReadsAndIsReplacedByAWrite()
{
    QFETCH(QByteArray, file);
    writeRaw(file);
    SettingsStore store;
    // Damage does not keep the key from opening. It shows in the reads, and the next write is what
    // replaces the file.
    QVERIFY(store.openKey(kKey, true));
    QCOMPARE(readRaw(), file); // opening does not touch it
    QCOMPARE(errorOf([&] { store.readInteger("MainFormLeft"); }), "Failed to get data for 'MainFormLeft'");
    QCOMPARE(errorOf([&] { store.readText("LTPDir"); }), "Failed to get data for 'LTPDir'");

    store.writeInteger("MainFormLeft", 9);
    QCOMPARE(store.readInteger("MainFormLeft"), 9);
    // Empty and no longer an error: the file is sound again, and it started afresh with nothing
    // taken over from the damaged one.
    QCOMPARE(store.readText("LTPDir"), QString());
    QFile copy(path() + ".damaged");
    QVERIFY(copy.open(QIODevice::ReadOnly));
    // The damaged file is kept byte for byte beside the new one, so that its owner can still
    // rescue something from it.
    QCOMPARE(copy.readAll(), file);
}

void TestSettingsStore::damagedFileIsKeptOnAFullDisk()
{
    // The last line, a lone control character, is what damages the file. The long text makes it
    // larger than the limit set below.
    const QByteArray damaged = "[Software\\Rivelta]\nLTPDir:text=" + QByteArray(8192, 'x') + "\n\x01";
    writeRaw(damaged);
    QFile older(path() + ".damaged");
    QVERIFY(older.open(QIODevice::WriteOnly));
    // A damaged file kept earlier must give way to the newer one.
    older.write("an older damaged file");
    older.close();
    auto store = openStore();
    {
        // Room for the new small file, none for a copy of the damaged one.
        const FileSizeLimit fullDisk(4096);
        store->writeInteger("MainFormLeft", 7);
    }
    QFile kept(path() + ".damaged");
    QVERIFY(kept.open(QIODevice::ReadOnly));
    // More than 8192 bytes are kept although no file could grow past 4096 meanwhile, so the file
    // has to be moved aside and not copied.
    QCOMPARE(kept.readAll(), damaged);
    QCOMPARE(store->readInteger("MainFormLeft"), 7);
}

void TestSettingsStore::damagedFileThatCannotBeKeptIsNotOverwritten()
{
    const QByteArray damaged = "[Software\\Rivelta]\nMainFormLeft:int=5px\n";
    writeRaw(damaged);
    // Something that is no file sits where the kept copy would go.
    QVERIFY(QDir().mkpath(path() + ".damaged/inside"));
    auto store = openStore();
    QCOMPARE(errorOf([&] { store->writeInteger("MainFormLeft", 7); }), "Failed to set data for 'MainFormLeft'");
    // With no way to keep the damaged file the write fails, as going on would destroy the only
    // copy.
    QCOMPARE(readRaw(), damaged);
}

void TestSettingsStore::writeReplacesTheFileWhole()
{
    auto store = openStore();
    store->writeText("LTPDir", "/old");
    struct stat before
    {};
    QCOMPARE(::stat(QFile::encodeName(path()).constData(), &before), 0);
    store->writeText("LTPDir", "/new");
    struct stat after
    {};
    QCOMPARE(::stat(QFile::encodeName(path()).constData(), &after), 0);
    // A new file renamed over the old one, never the old one rewritten in place.
    QVERIFY(before.st_ino != after.st_ino);
    // Hidden files are listed too, so a temporary file left behind by the write would show up
    // here.
    QCOMPARE(QDir(QFileInfo(path()).absolutePath()).entryList(QDir::Files | QDir::Hidden),
             QStringList{"settings.conf"});
}

void TestSettingsStore::fullDiskLeavesTheOldFileWhole()
{
    auto store = openStore();
    store->writeText("LTPDir", "/kept");
    const QByteArray before = readRaw();
    {
        const FileSizeLimit fullDisk(4096);
        // The text of 65536 characters cannot fit in 4096 bytes, so the write breaks off partway
        // through the new file.
        QCOMPARE(errorOf([&] { store->writeText("BRXPDir", QString(64 * 1024, u'y')); }),
                 "Failed to set data for 'BRXPDir'");
    }
    QCOMPARE(readRaw(), before);
    QCOMPARE(store->readText("LTPDir"), "/kept");
    // The store that failed must not go on offering the value from memory: what it reads is what
    // the file holds.
    QCOMPARE(store->readText("BRXPDir"), QString());
    QCOMPARE(QDir(QFileInfo(path()).absolutePath()).entryList(QDir::Files | QDir::Hidden),
             QStringList{"settings.conf"});
}

void TestSettingsStore::twoStoresSeeEachOthersValues()
{
    auto first = openStore();
    auto second = openStore();
    first->writeText("BRXPFilename", "/p/BRX_A.so");
    // The second store was opened before this value was written, so it may not answer from what it
    // read at opening.
    QCOMPARE(second->readText("BRXPFilename"), "/p/BRX_A.so");
    second->writeInteger("MainFormLeft", 1);
    first->writeInteger("MainFormTop", 2); // must not undo the other copy's write
    auto third = openStore();
    QCOMPARE(third->readInteger("MainFormLeft"), 1);
    QCOMPARE(third->readInteger("MainFormTop"), 2);
    QCOMPARE(third->readText("BRXPFilename"), "/p/BRX_A.so");
}

// Said once at start, so that settings lost at exit are no surprise.
void TestSettingsStore::storeThatCannotBeSavedSaysWhy_data()
{
    QTest::addColumn<QString>("place");
    QTest::addColumn<QString>("reason"); // empty: it can be saved
    QTest::newRow("writable") << ""
                              << "";
    // A folder cannot be made below a plain file; the reason is the system's own error text, as in
    // the next row.
    QTest::newRow("below a regular file") << "a file/config"
                                          << "Not a directory";
    QTest::newRow("read-only folder") << "read-only"
                                      << "Permission denied";
    // The folder stays writable here, so a new file could be renamed over the old one. The store
    // must respect the file's own permissions all the same.
    QTest::newRow("read-only file") << "read-only file"
                                    << "settings.conf may not be written";
}

void TestSettingsStore::storeThatCannotBeSavedSaysWhy()
{
    QFETCH(QString, place);
    QFETCH(QString, reason);
    QString config = m_dir->path();
    if (place == "a file/config") {
        QFile file(m_dir->path() + "/a file");
        QVERIFY(file.open(QIODevice::WriteOnly));
        config = file.fileName() + "/config";
    } else if (place.startsWith("read-only")) {
        // Permission bits do not hold root back, so the locked rows would find nothing to report.
        if (::geteuid() == 0)
            QSKIP("root may write anywhere");
        config = m_dir->path() + "/ro";
        QVERIFY(QDir().mkpath(config + "/Rivelta"));
        // writeRaw writes below m_dir, which is not where this row's store will look, so the file
        // is then copied over.
        writeRaw("[Software\\Rivelta]\n");
        QVERIFY(QFile::copy(path(), config + "/Rivelta/settings.conf"));
        const QString locked = place == "read-only" ? config + "/Rivelta" : config + "/Rivelta/settings.conf";
        // 0555 takes away the right to write and leaves reading and entering, so the store still
        // finds its file.
        QCOMPARE(::chmod(QFile::encodeName(locked).constData(), 0555), 0);
    }
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config));
    SettingsStore store;
    // Whether the key opens is not checked, since it cannot open below a plain file; the message
    // has to be there either way.
    store.openKey(kKey, true);
    // Taken before the folder is unlocked, and compared only after that: a failed compare leaves
    // the function at once, and a folder still locked could not be emptied by cleanup.
    const QString message = store.cannotSaveMessage();
    ::chmod(QFile::encodeName(config + "/Rivelta").constData(), 0755);
    QCOMPARE(message,
             reason.isEmpty() ? QString()
                              : QStringLiteral("Settings cannot be saved in %1/Rivelta: %2").arg(config, reason));
}

QTEST_GUILESS_MAIN(TestSettingsStore)
#include "tst_settings_store.moc"
