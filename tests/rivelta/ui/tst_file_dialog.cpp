// The save dialog refuses a name in a folder that does not exist and stays
// open, with a warning; a name in an existing folder is taken.
#include "file_dialog.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using rivelta::FileDialog;

// Types a name into a shown save dialog, calls accept() as the Save button would, and compares the
// result, the dialog's visibility and any warning. Each data row works in a fresh temporary folder
// that holds one subfolder, sub.
class TestFileDialog : public QObject
{
    Q_OBJECT

private slots:
    void saveNeedsAnExistingFolder_data();
    void saveNeedsAnExistingFolder();
};

void TestFileDialog::saveNeedsAnExistingFolder_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("existing folder") << "song.LTP" << true;
    QTest::newRow("existing subfolder") << "sub/song.LTP" << true;
    QTest::newRow("missing folder") << "missing/song.LTP" << false;
    QTest::newRow("missing folder, deeper") << "sub/missing/song.LTP" << false;
}

void TestFileDialog::saveNeedsAnExistingFolder()
{
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir("sub"));

    FileDialog dlg(nullptr, QStringLiteral("Save Lite Pattern file"));
    // Only Qt's own dialog has child widgets, and the name field is looked up among them below.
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
    // Queued before accept(), because a modal warning blocks that call. The timer then fires
    // inside the box's event loop, notes its title and text and closes it.
    QTimer::singleShot(0, this, [&warned] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            warned = box->windowTitle() + u'|' + box->text();
            box->accept();
        }
    });
    dlg.accept();

    QCOMPARE(dlg.result() == QDialog::Accepted, accepted);
    QCOMPARE(dlg.isVisible(), !accepted);
    if (accepted) {
        QCOMPARE(dlg.selectedFiles(), QStringList(dir.filePath(typed)));
    } else {
        // The text starts with the bare file name: sub/missing/song.LTP is reported as song.LTP.
        QVERIFY2(warned.startsWith(QStringLiteral("Save Lite Pattern file|song.LTP\n")), qPrintable(warned));
    }
}

QTEST_MAIN(TestFileDialog)
#include "tst_file_dialog.moc"
