// SPDX-License-Identifier: GPL-3.0-or-later
// The save dialog refuses a name in a folder that does not exist and stays
// open, with a warning; a name in an existing folder is taken. Saving over an
// existing file asks first: Yes takes the name, No keeps the dialog open.
#include "file_dialog.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using rivelta::FileDialog;

// Drives rivelta::FileDialog as Qt's own widget dialog, typing into its name field and calling
// accept() directly. The two save tests queue a zero-delay timer before accept(), since a modal
// message box opened inside that call holds it up until the box is closed. The timer's callback
// runs in the box's event loop, notes the text and answers; the outcome is checked once accept()
// has returned. The first save test sets the dialog up by hand, while the other two tests pass a
// FileDialogState to setUp().
class TestFileDialog : public QObject
{
    Q_OBJECT

private slots:
    void saveNeedsAnExistingFolder_data();
    void saveNeedsAnExistingFolder();
    void saveOverExistingFileAsks_data();
    void saveOverExistingFileAsks();
    void startsAtHomeWhenItsFolderIsNone_data();
    void startsAtHomeWhenItsFolderIsNone();
};

void TestFileDialog::saveNeedsAnExistingFolder_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("existing folder") << "song.LTP" << true;
    QTest::newRow("existing subfolder") << "sub/song.LTP" << true;
    QTest::newRow("missing folder") << "missing/song.LTP" << false;
    // The test creates only "sub", so here the first folder of the path exists and the last one
    // does not.
    QTest::newRow("missing folder, deeper") << "sub/missing/song.LTP" << false;
}

void TestFileDialog::saveNeedsAnExistingFolder()
{
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir("sub"));

    FileDialog dlg(nullptr, QStringLiteral("Save Lite Pattern file"));
    // The name field looked up below is a child widget of Qt's own dialog; a platform dialog would
    // not offer it.
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setFileMode(QFileDialog::AnyFile);
    dlg.setOption(QFileDialog::DontConfirmOverwrite, true);
    dlg.setDirectory(dir.path());
    dlg.show();
    auto *nameEdit = dlg.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    QVERIFY(nameEdit);
    nameEdit->setText(typed);

    QString warned;
    // Must be queued before accept(), which does not return while a box is open. With no box up
    // the callback changes nothing.
    QTimer::singleShot(0, this, [&warned] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            // Title and text are joined so one check covers both: "missing/song.LTP" has to give
            // "Save Lite Pattern file|song.LTP" and a line break, the name without its folder.
            warned = box->windowTitle() + u'|' + box->text();
            box->accept();
        }
    });
    dlg.accept();

    QCOMPARE(dlg.result() == QDialog::Accepted, accepted);
    // A refused name must leave the dialog on screen; result() alone could not tell that from a
    // dialog closed by rejection.
    QCOMPARE(dlg.isVisible(), !accepted);
    if (accepted) {
        QCOMPARE(dlg.selectedFiles(), QStringList(dir.filePath(typed)));
    } else {
        QVERIFY2(warned.startsWith(QStringLiteral("Save Lite Pattern file|song.LTP\n")), qPrintable(warned));
    }
}

void TestFileDialog::saveOverExistingFileAsks_data()
{
    QTest::addColumn<bool>("replace");
    QTest::newRow("Yes replaces") << true;
    QTest::newRow("No returns to the dialog") << false;
}

void TestFileDialog::saveOverExistingFileAsks()
{
    QFETCH(bool, replace);
    QTemporaryDir dir;
    QFile existing(dir.filePath("song.LTP"));
    // Opening for writing is what creates the file; it can stay empty, as only its existence
    // matters.
    QVERIFY(existing.open(QIODevice::WriteOnly));
    existing.close();

    rivelta::FileDialogState state;
    state.mode = rivelta::FileDialogState::Mode::Save;
    state.title = QStringLiteral("Save Lite Pattern file");
    state.defaultSuffix = QStringLiteral("LTP");
    state.initialDir = dir.path();
    FileDialog dlg(nullptr, state.title);
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    dlg.setUp(state);
    dlg.show();
    auto *nameEdit = dlg.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    QVERIFY(nameEdit);
    nameEdit->setText(QStringLiteral("song.LTP"));

    QString asked;
    QTimer::singleShot(0, this, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            asked = box->text();
            // The box has to offer the standard Yes and No buttons, because button() returns null
            // for one it lacks.
            box->button(replace ? QMessageBox::Yes : QMessageBox::No)->click();
        }
    });
    dlg.accept();

    // If no question came up, asked is still empty and fails here.
    QVERIFY2(asked.startsWith(QStringLiteral("song.LTP")), qPrintable(asked));
    QCOMPARE(dlg.result() == QDialog::Accepted, replace);
    QCOMPARE(dlg.isVisible(), !replace);
    if (replace)
        QCOMPARE(dlg.selectedFiles(), QStringList(dir.filePath("song.LTP")));
}

void TestFileDialog::startsAtHomeWhenItsFolderIsNone_data()
{
    QTest::addColumn<QString>("initialDir");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<bool>("home");
    QTest::newRow("no folder") << ""
                               << "" << true;
    QTest::newRow("a folder that is gone") << "/no/such/folder"
                                           << "" << true;
    QTest::newRow("last pick in a folder that is gone") << ""
                                                        << "/no/such/folder/a.LTP" << true;
    // "[tmp]" stands in for a path not known yet: the rows are built before the test function
    // makes its temporary folder.
    QTest::newRow("an existing folder") << "[tmp]"
                                        << "" << false;
}

// Left without a folder, the dialog would open wherever the program's last
// dialog was (the plugin folder, after a Load).
void TestFileDialog::startsAtHomeWhenItsFolderIsNone()
{
    QFETCH(QString, initialDir);
    QFETCH(QString, fileName);
    QFETCH(bool, home);
    QTemporaryDir elsewhere;
    QTemporaryDir tmp;
    {
        // Acts as the program's earlier dialog. Its folder is neither home nor tmp, so a dialog
        // that reopened there would fail the comparison below.
        FileDialog last(nullptr, QStringLiteral("Open BRXP"));
        last.setOption(QFileDialog::DontUseNativeDialog);
        last.setDirectory(elsewhere.path());
        last.show();
        last.reject();
    }
    rivelta::FileDialogState state;
    state.mode = rivelta::FileDialogState::Mode::Open;
    state.initialDir = initialDir == QLatin1String("[tmp]") ? tmp.path() : initialDir;
    state.fileName = fileName;
    FileDialog dlg(nullptr, QStringLiteral("Open Lite Pattern file"));
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    dlg.setUp(state);
    // Canonical paths on both sides let a folder reached through a symbolic link compare equal.
    QCOMPARE(QFileInfo(dlg.directory().absolutePath()).canonicalFilePath(),
             QFileInfo(home ? QDir::homePath() : tmp.path()).canonicalFilePath());
}

QTEST_MAIN(TestFileDialog)
#include "tst_file_dialog.moc"
