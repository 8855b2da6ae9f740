// SPDX-License-Identifier: GPL-3.0-or-later
// The File menu in the real window: the save question before New, Open and
// closing, Save and Save As with the current file name, loads that change
// nothing when they fail, and the Save item's state.
#include "error.h"
#include "ltp_writer.h"
#include "main_window_fixture.h"
#include "speed_interval.h"
#include "spin_edit.h"
#include "show_engine.h"
#include "track_bar.h"

#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QTimer>
#include <QToolButton>

#include <fcntl.h>
#include <sys/stat.h>

using namespace rivelta;
using Answer = Prompter::Answer;

// Lets Answer be stored in a QVariant, which a column of test data needs. The macro has to stand
// outside every namespace.
Q_DECLARE_METATYPE(rivelta::Prompter::Answer)

namespace {

// The questions are compared letter by letter, so the two blanks after the exclamation mark count.
const QString kQuestion = QStringLiteral("The current pattern is modified!  Do you want to save it first?");
// A pattern file of three rows with settings other than a new window's.
const QByteArray kFileC = "1111\r\n0110\r\n0001\r\n*Start=2\r\n*Stop=2\r\n*Speed=123\r\n";
// This is no pattern text, so a file A that was written over cannot be mistaken for one left
// alone.
const QByteArray kOldA = "old contents of A";

// A file that cannot be opened gives the same empty result as an empty one. saveQuestion() uses
// this to check that B was not written.
QByteArray readBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A QVERIFY in here marks the test as failed but returns only from this function. The bytes are on
// disk when it returns, since the QFile closes at the end of its scope.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Gives path the modification time it had in before, to the nanosecond.
bool setModified(const QString &path, const struct stat &before)
{
    // The order is fixed by utimensat(): the access time comes first, then the modification time.
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
}

QString overwriteQuestion(const QString &path)
{
    return QStringLiteral("The file %1 was changed on disk since it was opened. Overwrite it?").arg(path);
}

// The text that a save of the pattern in its present state should write. It goes through ltpText()
// itself, so comparing a file with it shows which state was saved; the format is checked by the
// tests that spell the bytes out.
QByteArray textOf(MainWindow &m)
{
    const Pattern &p = seam(m).pattern();
    return ltpText(p.rows(), {p.startRow(), p.stopRow(), p.speed()});
}

// Everything a failed load must leave as it was.
struct Snapshot
{
    // The settings are held twice, as the pattern has them and as the controls show them, so a
    // failed load that moved only one side is noticed.
    QList<QByteArray> rows;
    int start, stop, speed, playPosition;
    bool modified, stopPinned;
    uint32_t interval;
    QString currentFile;
    int spinStart, spinStop, track;

    // The values are given in the order in which the fields are declared. Many of them are ints,
    // so two that changed places would still compile.
    static Snapshot of(MainWindow &m)
    {
        const Pattern &p = seam(m).pattern();
        Snapshot s{{},
                   p.startRow(),
                   p.stopRow(),
                   p.speed(),
                   seam(m).engine().transport().playPosition(),
                   p.modified(),
                   p.stopPinned(),
                   uint32_t(std::chrono::duration_cast<std::chrono::milliseconds>(seam(m).engine().interval()).count()),
                   seam(m).currentFileName(),
                   seam(m).startSpin()->value(),
                   seam(m).stopSpin()->value(),
                   seam(m).speedTrack()->value()};
        for (int r = 0; r < p.rowCount(); ++r)
            s.rows << p.row(r);
        return s;
    }
    // Compares field by field. A new field is included by itself, but it must also be filled in by
    // of(), or it would be equal in every snapshot.
    bool operator==(const Snapshot &) const = default;
};

} // namespace

// Each test queues what the user will say in f.prompter before it triggers a command: answers for
// the save question, files for the file dialogs, choices for boxes with named buttons. Afterwards
// it reads what was asked and shown. The queues are used up from the front, so they must be filled
// in the order in which the dialogs will come.
class TestFileCommands : public QObject
{
    Q_OBJECT
private slots:
    void saveQuestion_data();
    void saveQuestion();
    void saveAsMakesTheSavedFileCurrent();
    void newForgetsTheFileName();
    void saveOfNewWindowWrites99Bytes();
    void saveAfterABoxWritesTheTypedStop();
    void failedSaveKeepsTheFlag();
    void openAppliesSettingsWithTheirHandling();
    void openFromTheToolbar();
    void badFileChangesNothing_data();
    void badFileChangesNothing();
    void exitAsksToo();
    void saveItemFollowsTheFlag();
    void outsideChangeAsksBeforeSave_data();
    void outsideChangeAsksBeforeSave();
    void refusedOverwriteStopsNew();
};

// command: "new", "open" or "close"; current: the current file name is
// "" none, "A" a writable file, "bad" a path in a missing folder; saveAsPick:
// what the Save As dialog answers ("" cancel, "B" a new file).
void TestFileCommands::saveQuestion_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("modified");
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("saveAsPick");
    // goesOn tells whether the command itself is carried out, savedTo which of the files A and B
    // gets the edited pattern, with "" for neither, and error whether a message box appears.
    QTest::addColumn<bool>("goesOn");
    QTest::addColumn<QString>("savedTo");
    QTest::addColumn<bool>("error");

    // Seven cases for each of the three commands, 21 rows in all. The command is part of each
    // row's name, which keeps the names apart.
    for (const QString cmd : {"new", "open", "close"}) {
        // newRow() returns a reference, and a lambda with a deduced return type would try to copy
        // the object behind it. Returning the address avoids that, and the calls below dereference
        // it.
        auto row = [&](const char *name) { return &QTest::newRow(qPrintable(cmd + ": " + name)); };
        const bool closing = cmd == "close";
        *row("flag clear, no question") << cmd << false << Answer::Cancel << "A"
                                        << "" << true << "" << false;
        *row("Cancel") << cmd << true << Answer::Cancel << "A"
                       << "" << false << "" << false;
        *row("No") << cmd << true << Answer::No << "A"
                   << "" << true << "" << false;
        *row("Yes saves to the current file") << cmd << true << Answer::Yes << "A"
                                              << "" << true << "A" << false;
        *row("Yes, no file: Save As") << cmd << true << Answer::Yes << ""
                                      << "B" << true << "B" << false;
        // Closing must not lose the pattern; New and Open go on as asked.
        *row("Yes, Save As cancelled") << cmd << true << Answer::Yes << ""
                                       << "" << !closing << "" << false;
        *row("Yes, save fails") << cmd << true << Answer::Yes << "bad"
                                << "" << false << "" << true;
    }
}

void TestFileCommands::saveQuestion()
{
    QFETCH(QString, command);
    QFETCH(bool, modified);
    QFETCH(Answer, answer);
    QFETCH(QString, current);
    QFETCH(QString, saveAsPick);
    QFETCH(bool, goesOn);
    QFETCH(QString, savedTo);
    QFETCH(bool, error);

    MainWindowFixture f;
    MainWindow &m = *f.form;
    QTemporaryDir dir;
    const QString a = dir.filePath("A.LTP"), b = dir.filePath("B.LTP"), c = dir.filePath("C.LTP");
    writeBytes(a, kOldA);
    writeBytes(c, kFileC);
    // The name is set directly, without opening anything, so a path in a folder that does not
    // exist can be the current file too.
    seam(m).currentFileName() = current == "A" ? a : current == "bad" ? dir.filePath("missing/x.LTP") : QString();
    f.pattern().selectCell(1, 4); // three rows now
    // Set after the edit, because selectCell() has marked the pattern modified and the case may
    // want the flag clear.
    f.pattern().setModified(modified);
    // Taken before the command runs, since New or Open will replace the pattern.
    const QByteArray edited = textOf(m);

    f.prompter.answers << answer;
    // For Open with Yes and no current file, two file dialogs follow each other, Save As and then
    // Open, so B has to be queued before C. A cancelled Save As needs its own empty entry, or it
    // would take C as its answer.
    if (!saveAsPick.isEmpty())
        f.prompter.files << b;
    else if (current.isEmpty() && answer == Answer::Yes)
        f.prompter.files << ""; // the Save As dialog is cancelled
    if (command == "open")
        f.prompter.files << c;

    bool closed = false;
    if (command == "new")
        seam(m).action("newAction")->trigger();
    else if (command == "open")
        seam(m).action("openAction")->trigger();
    else
        closed = m.close();

    // The question must come once, or not at all when the flag is clear.
    QCOMPARE(f.prompter.questions, modified ? QStringList{kQuestion} : QStringList{});
    QCOMPARE(readBytes(a), savedTo == "A" ? edited : kOldA);
    // B does not exist at the start, so empty bytes mean that it was not created.
    QCOMPARE(readBytes(b), savedTo == "B" ? edited : QByteArray());
    QCOMPARE(f.prompter.messages.size(), error ? 1 : 0);
    if (error)
        QVERIFY(f.prompter.messages[0].text.startsWith("Cannot create file "));

    if (command == "close") {
        QCOMPARE(closed, goesOn);
        QCOMPARE(m.isVisible(), !goesOn);
    } else if (command == "new") {
        // New leaves the two rows of a fresh pattern; if it is stopped, the three rows of the
        // edited one stay.
        QCOMPARE(f.pattern().rowCount(), goesOn ? 2 : 3);
    } else {
        // The second line of C, filled up with 28 zeros to 32 characters, marks C as loaded. Its
        // speed 123 against the 700 of a new window shows the same for the settings.
        QCOMPARE(f.pattern().row(1) == "0110" + QByteArray(28, '0'), goesOn);
        QCOMPARE(f.pattern().speed(), goesOn ? 123 : 700);
        QCOMPARE(seam(m).currentFileName() == c, goesOn);
    }
    if (!goesOn) // the pattern is as it was, with its flag
        QCOMPARE(textOf(m), edited);
}

void TestFileCommands::saveAsMakesTheSavedFileCurrent()
{
    MainWindowFixture f;
    MainWindow &m = *f.form;
    QTemporaryDir dir;
    const QString a = dir.filePath("A.LTP"), b = dir.filePath("B.LTP");
    writeBytes(a, kFileC);
    // Open takes the first path and Save As the second.
    f.prompter.files << a << b;
    seam(m).action("openAction")->trigger();
    QCOMPARE(seam(m).currentFileName(), a);
    seam(m).action("saveAsAction")->trigger();
    QCOMPARE(seam(m).currentFileName(), b);

    f.pattern().selectCell(2, 7);
    // Save must now go to B without a dialog and leave A with the bytes it was opened with.
    seam(m).action("saveAction")->trigger();
    QCOMPARE(readBytes(b), textOf(m));
    QCOMPARE(readBytes(a), kFileC);
    QVERIFY(!f.pattern().modified());
    QCOMPARE(f.prompter.dialogs.size(), 2); // Save asked for nothing
}

void TestFileCommands::newForgetsTheFileName()
{
    MainWindowFixture f;
    MainWindow &m = *f.form;
    QTemporaryDir dir;
    const QString a = dir.filePath("A.LTP");
    writeBytes(a, kFileC);
    f.prompter.files << a;
    seam(m).action("openAction")->trigger();
    // The pattern was just opened and has no edits, so New goes on without a question.
    seam(m).action("newAction")->trigger();
    QVERIFY(seam(m).currentFileName().isEmpty());
    QCOMPARE(f.pattern().speed(), 123); // New keeps the speed

    f.pattern().selectCell(1, 0);
    seam(m).action("saveAction")->trigger(); // Save asks where, and is cancelled
    // One dialog for Open and one for Save. No second path was queued, so the latter counts as
    // cancelled, and the edit keeps its flag.
    QCOMPARE(f.prompter.dialogs.size(), 2);
    QCOMPARE(f.prompter.dialogs[1].state.title, QString("Save Lite Pattern file"));
    QCOMPARE(readBytes(a), kFileC);
    QVERIFY(f.pattern().modified());
}

void TestFileCommands::saveOfNewWindowWrites99Bytes()
{
    MainWindowFixture f;
    QTemporaryDir dir;
    const QString b = dir.filePath("new.LTP");
    f.prompter.files << b;
    seam(*f.form).action("saveAction")->trigger();
    const QByteArray bytes = readBytes(b);
    // Two rows of 32 characters with a CR LF between them make 66 bytes. The end checked below,
    // from its first CR LF to its last, adds 33.
    QCOMPARE(bytes.size(), 99);
    QVERIFY(bytes.endsWith("\r\n*Start=1\r\n*Stop=1\r\n*Speed=700\r\n"));
}

// A box takes the focus from StopSpin for a while; the typed 0 is still what
// the control holds, so Save writes it unclamped.
void TestFileCommands::saveAfterABoxWritesTheTypedStop()
{
    MainWindowFixture f;
    QTemporaryDir dir;
    const QString b = dir.filePath("typed.LTP");
    seam(*f.form).stopSpin()->setFocus();
    QVERIFY(seam(*f.form).stopSpin()->hasFocus());
    seam(*f.form).stopSpin()->selectAll();
    QTest::keyClicks(seam(*f.form).stopSpin(), "0");
    QMessageBox box(QMessageBox::Information, QStringLiteral("Note"), QStringLiteral("borrowing the focus"),
                    QMessageBox::Ok, f.form.get());
    // Set up before exec(), which does not return until the box is closed. The box must really
    // have become active first, or StopSpin would never have lost the focus.
    QTimer::singleShot(0, &box, [&box] {
        QVERIFY(QTest::qWaitForWindowActive(&box));
        box.accept();
    });
    box.exec();
    QCOMPARE(seam(*f.form).stopSpin()->value(), 0);
    f.prompter.files << b;
    seam(*f.form).action("saveAction")->trigger();
    QVERIFY(readBytes(b).endsWith("\r\n*Start=1\r\n*Stop=0\r\n*Speed=700\r\n"));
}

void TestFileCommands::failedSaveKeepsTheFlag()
{
    MainWindowFixture f;
    MainWindow &m = *f.form;
    QTemporaryDir dir;
    // The folder does not exist, so the file cannot be created.
    const QString bad = dir.filePath("missing/x.LTP");
    f.pattern().selectCell(1, 0);
    f.prompter.files << bad;
    seam(m).action("saveAsAction")->trigger();
    // The pattern is still unsaved, so the flag stays set, and the path that failed must not
    // become the current file.
    QVERIFY(f.pattern().modified());
    QVERIFY(seam(m).currentFileName().isEmpty());
    QCOMPARE(f.prompter.messages.size(), 1);
    QCOMPARE(f.prompter.messages[0].caption, QString("Rivelta"));
    QCOMPARE(f.prompter.messages[0].text, QString("Cannot create file %1.").arg(bad));
    QCOMPARE(f.prompter.messages[0].icon, Prompter::Icon::Error);
}

void TestFileCommands::openAppliesSettingsWithTheirHandling()
{
    MainWindowFixture f;
    MainWindow &m = *f.form;
    QTemporaryDir dir;
    const QString a = dir.filePath("A.LTP");
    // The speed is 700 already: its handling runs all the same.
    writeBytes(a, "1\r\n*Speed=700\r\n0\r\n*Start=4\r\n*Stop=50\r\n");
    f.prompter.files << a;
    seam(m).action("openAction")->trigger();
    QCOMPARE(seam(m).engine().interval(), std::chrono::milliseconds(intervalForSpeed(700)));
    QCOMPARE(seam(m).startSpin()->value(), 4);
    QCOMPARE(seam(m).stopSpin()->value(), 50);
    QCOMPARE(f.pattern().rowCount(), 2);
    QCOMPARE(f.grid()->rowCount(), 2);
    QVERIFY(!f.pattern().modified());
    QCOMPARE(seam(m).engine().transport().playPosition(), 1);
    QCOMPARE(f.prompter.dialogs[0].state.title, QString("Open Lite Pattern file"));
}

void TestFileCommands::openFromTheToolbar()
{
    MainWindowFixture f;
    QTemporaryDir dir;
    const QString a = dir.filePath("A.LTP");
    writeBytes(a, kFileC);
    f.prompter.files << a;
    // A real click on the button, not a trigger of the menu action, so the button's own connection
    // is tested.
    QTest::mouseClick(seam(*f.form).part<QToolButton>("openButton"), Qt::LeftButton);
    QCOMPARE(seam(*f.form).currentFileName(), a);
    QCOMPARE(f.pattern().rowCount(), 3);
}

void TestFileCommands::badFileChangesNothing_data()
{
    QTest::addColumn<QByteArray>("bytes"); // empty: the file is gone
    QTest::addColumn<QString>("message");  // %1: the path; empty: no box
    // Start and Speed are good and come before the bad Stop, whose value ends in a blank. A loader
    // that applied each setting as it read it would have changed two of them by then.
    QTest::newRow("bad value after good ones")
        << QByteArray("1\r\n0\r\n*Start=9\r\n*Speed=1\r\n*Stop=7 \r\n") << "'7 ' is not a valid integer value.";
    QTest::newRow("no pattern line") << QByteArray("*Start=9\r\n*Speed=1\r\n")
                                     << "The file %1 holds no pattern line and was not loaded.";
    // The path is picked but no file is there. The load must stop without a box of its own.
    QTest::newRow("file gone") << QByteArray() << "";
}

void TestFileCommands::badFileChangesNothing()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    MainWindowFixture f;
    MainWindow &m = *f.form;
    QTemporaryDir dir;
    const QString a = dir.filePath("A.LTP"), bad = dir.filePath("bad.LTP");
    writeBytes(a, kFileC);
    f.prompter.files << a;
    seam(m).action("openAction")->trigger();
    // A state unlike the file's and a new window's: pinned, modified, other speed.
    seam(m).stopSpin()->setFocus();
    // The stop row is set while StopSpin has the focus, and then the grid takes the focus. The
    // QVERIFY on the snapshot makes sure that this left the stop row pinned.
    f.pattern().setStopRow(3);
    seam(m).grid()->setFocus();
    seam(m).speedTrack()->setValue(400);
    emit seam(m).speedTrack()->changed(); // as a move by the user ends
    f.pattern().selectCell(1, 9);
    const Snapshot before = Snapshot::of(m);
    QVERIFY(before.stopPinned && before.modified);

    if (!bytes.isEmpty())
        writeBytes(bad, bytes);
    // The pattern is modified, so Open asks first. No lets it go on to the bad file without
    // saving.
    f.prompter.answers << Answer::No;
    f.prompter.files << bad;
    seam(m).action("openAction")->trigger();
    QCOMPARE(f.prompter.messageTexts(),
             message.isEmpty()            ? QStringList{}
                 : message.contains("%1") ? QStringList{message.arg(bad)}
                                          : QStringList{message});
    // The flag is part of the snapshot: the answer No must not clear it when the load then fails,
    // since the edits are still in the window.
    QVERIFY(Snapshot::of(m) == before);
}

void TestFileCommands::exitAsksToo()
{
    MainWindowFixture f;
    f.pattern().selectCell(1, 0);
    f.prompter.answers << Answer::Cancel;
    // Exit has to pass through the same question as closing the window, and Cancel keeps both the
    // window and the flag.
    seam(*f.form).action("exitAction")->trigger();
    QCOMPARE(f.prompter.questions, QStringList{kQuestion});
    QVERIFY(f.form->isVisible());
    QVERIFY(f.pattern().modified());
}

void TestFileCommands::saveItemFollowsTheFlag()
{
    MainWindowFixture f;
    MainWindow &m = *f.form;
    QTemporaryDir dir;
    const QString a = dir.filePath("A.LTP");
    writeBytes(a, kFileC);
    // popup() returns while the menu is still open, unlike exec(), so the item can be read as the
    // user would see it and the menu hidden again.
    auto saveEnabledWhenShown = [&] {
        seam(m).part<QMenu>("fileMenu")->popup(m.mapToGlobal(QPoint(0, 0)));
        const bool enabled = seam(m).action("saveAction")->isEnabled();
        seam(m).part<QMenu>("fileMenu")->hide();
        return enabled;
    };
    QVERIFY(!saveEnabledWhenShown());
    f.pattern().selectCell(1, 0);
    QVERIFY(saveEnabledWhenShown());
    f.prompter.answers << Answer::No;
    f.prompter.files << a;
    seam(m).action("openAction")->trigger();
    QVERIFY(!saveEnabledWhenShown());
    // Shows that the item follows the flag itself and not a comparison of the rows.
    f.pattern().markModified(); // sets the flag without changing a row
    QVERIFY(saveEnabledWhenShown());
    seam(m).action("saveAction")->trigger();
    QVERIFY(!saveEnabledWhenShown());
    // Save As stays available with the flag clear, unlike Save.
    QVERIFY(seam(m).action("saveAsAction")->isEnabled());
}

// Another program (or window) writes the opened file; Save asks before it
// writes over that, and Cancel leaves the other's bytes and the edits alone.
void TestFileCommands::outsideChangeAsksBeforeSave_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<int>("choice"); // 0 Save, 1 Cancel
    QTest::addColumn<bool>("asked");
    QTest::newRow("rewritten, Save") << "rewritten" << 0 << true;
    QTest::newRow("rewritten, Cancel") << "rewritten" << 1 << true;
    // Neither size nor time gives this change away; only the bytes do.
    QTest::newRow("same size and time, other bytes") << "same size and time" << 1 << true;
    QTest::newRow("replaced by a new file") << "replaced" << 1 << true;
    // The reverse case: the time differs but the bytes do not, so nothing would be lost and no
    // question comes.
    QTest::newRow("touched, same bytes") << "touched" << 1 << false;
    QTest::newRow("left alone") << "none" << 1 << false;
    // There is nothing left to write over, so Save makes the file again without asking.
    QTest::newRow("removed") << "removed" << 1 << false;
}

void TestFileCommands::outsideChangeAsksBeforeSave()
{
    QFETCH(QString, change);
    QFETCH(int, choice);
    QFETCH(bool, asked);
    MainWindowFixture f;
    MainWindow &m = *f.form;
    QTemporaryDir dir;
    const QString a = dir.filePath("A.LTP");
    writeBytes(a, kFileC);
    f.prompter.files << a;
    seam(m).action("openAction")->trigger();
    QCOMPARE(seam(m).currentFileName(), a);
    f.pattern().selectCell(1, 5);

    struct stat before
    {};
    // Taken after the file was opened and before it is changed, so these are the times the window
    // found it with.
    QCOMPARE(::stat(QFile::encodeName(a).constData(), &before), 0);
    QByteArray outside = kFileC;
    if (change == "rewritten") {
        outside = "1111\r\n0001\r\n*Speed=5\r\n";
        writeBytes(a, outside);
    } else if (change == "same size and time") {
        // The new text is as long as the old one, so the size stays the same, and setModified()
        // then puts the time back.
        outside.replace("0110", "1001");
        writeBytes(a, outside);
        QVERIFY(setModified(a, before));
    } else if (change == "replaced") {
        outside.replace("0110", "1001");
        writeBytes(a + ".new", outside);
        // QFile::rename() does not write over an existing file, so the old one has to go first.
        QVERIFY(QFile::remove(a));
        QVERIFY(QFile::rename(a + ".new", a));
        QVERIFY(setModified(a, before));
    } else if (change == "touched") {
        struct stat later = before;
        // One minute later, with the bytes untouched.
        later.st_mtim.tv_sec += 60;
        QVERIFY(setModified(a, later));
    } else if (change == "removed") {
        QVERIFY(QFile::remove(a));
    }
    const QByteArray edited = textOf(m);
    f.prompter.choices << choice;

    seam(m).action("saveAction")->trigger();
    QCOMPARE(f.prompter.asked.size(), asked ? 1 : 0);
    if (asked) {
        QCOMPARE(f.prompter.asked[0].text, overwriteQuestion(a));
        QCOMPARE(f.prompter.asked[0].buttons, (QStringList{"&Save", "Cancel"}));
    }
    // Save goes through if it had no reason to ask or if the first button was chosen. Otherwise
    // the other program's bytes stay in the file and the flag stays set.
    const bool saved = !asked || choice == 0;
    QCOMPARE(readBytes(a), saved ? edited : outside);
    QCOMPARE(f.pattern().modified(), !saved);
    QVERIFY(f.prompter.messages.isEmpty());

    // What was saved is what the next Save compares with.
    if (saved) {
        // A second edit and save must bring no further question, even where the first save had to
        // ask: the count of questions stays as it was.
        f.pattern().selectCell(2, 5);
        seam(m).action("saveAction")->trigger();
        QCOMPARE(f.prompter.asked.size(), asked ? 1 : 0);
        QCOMPARE(readBytes(a), textOf(m));
    }
}

// Yes to "save it first?" before New, then Cancel to the overwrite: the
// edits stay, and New does not go on.
void TestFileCommands::refusedOverwriteStopsNew()
{
    MainWindowFixture f;
    MainWindow &m = *f.form;
    QTemporaryDir dir;
    const QString a = dir.filePath("A.LTP");
    writeBytes(a, kFileC);
    f.prompter.files << a;
    seam(m).action("openAction")->trigger();
    f.pattern().selectCell(1, 5);
    const QByteArray edited = textOf(m);
    // Written behind the window's back after the edit, so the file no longer holds what was
    // opened.
    writeBytes(a, "1111\r\n0001\r\n");
    // Two boxes come in turn: Yes answers the save question, and choice 1 is the Cancel button of
    // the overwrite question.
    f.prompter.answers << Answer::Yes;
    f.prompter.choices << 1;

    seam(m).action("newAction")->trigger();
    QCOMPARE(f.prompter.asked.size(), 1);
    QCOMPARE(readBytes(a), QByteArray("1111\r\n0001\r\n"));
    // New would have left a blank pattern and no file name. The edits, the name and the flag all
    // being there shows that it stopped.
    QCOMPARE(textOf(m), edited);
    QCOMPARE(seam(m).currentFileName(), a);
    QVERIFY(f.pattern().modified());
}

// Makes the application object and runs the slots of the class, whose moc output is included below
// because it is declared in this .cpp file.
QTEST_MAIN(TestFileCommands)
#include "tst_file_commands.moc"
