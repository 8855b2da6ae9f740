// SPDX-License-Identifier: GPL-3.0-or-later
// The folder saved for a file dialog, for both path rules.
#include "folder_of.h"

#include <QtTest>

using rivelta::PathRule;

// The test table keeps its values by meta type, so PathRule has to be declared as one before a
// column of it can be made. folder_data() fills one table for both rules, with the file name and
// the folder expected from it. QtTest then calls folder() once per row. The paths are only text:
// no file or folder needs to exist.
Q_DECLARE_METATYPE(rivelta::PathRule)

class TestFolderOf : public QObject
{
    Q_OBJECT
private slots:
    void folder_data();
    void folder();
};

void TestFolderOf::folder_data()
{
    QTest::addColumn<PathRule>("rule");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("folder");

    const auto win = PathRule::Windows;
    QTest::newRow("win: nested") << win << "C:\\Patterns\\chase.LTP"
                                 << "C:\\Patterns";
    // The separator normally goes with the name, but "C:" alone would mean the current folder of
    // the drive, not its root.
    QTest::newRow("win: drive root keeps its separator") << win << "C:\\chase.LTP"
                                                         << "C:\\";
    QTest::newRow("win: drive-relative") << win << "D:chase.LTP"
                                         << "D:";
    QTest::newRow("win: bare name") << win << "chase.LTP"
                                    << "";
    QTest::newRow("win: empty") << win << ""
                                << "";
    QTest::newRow("win: root of current drive") << win << "\\chase.LTP"
                                                << "\\";
    QTest::newRow("win: UNC share") << win << "\\\\srv\\share\\x.LTP"
                                    << "\\\\srv\\share";
    // The separator before the name follows another one here, so neither is dropped.
    QTest::newRow("win: doubled separator stays") << win << "C:\\a\\\\x.LTP"
                                                  << "C:\\a\\\\";
    // The colon is the last delimiter Windows rules see here, so "a/x.LTP" counts as the name.
    QTest::newRow("win: slash is no separator") << win << "C:/a/x.LTP"
                                                << "C:";
    QTest::newRow("win: non-ASCII") << win << QString::fromUtf8("C:\\Müsik\\ほ.LTP") << QString::fromUtf8("C:\\Müsik");

    const auto posix = PathRule::Posix;
    QTest::newRow("posix: nested") << posix << "/home/u/x.LTP"
                                   << "/home/u";
    QTest::newRow("posix: root") << posix << "/x.LTP"
                                 << "/";
    QTest::newRow("posix: bare name") << posix << "x.LTP"
                                      << "";
    QTest::newRow("posix: relative") << posix << "pats/x.LTP"
                                     << "pats";
    // Both slashes stay, as the doubled separator does under the Windows rule.
    QTest::newRow("posix: double slash at root") << posix << "//x.LTP"
                                                 << "//";
    QTest::newRow("posix: colon and backslash are ordinary") << posix << "/a:b\\c/d:e.LTP"
                                                             << "/a:b\\c";
    // The name after the last slash is empty; that slash is still cut off.
    QTest::newRow("posix: name ends in a slash") << posix << "/a/b/"
                                                 << "/a/b";
}

void TestFolderOf::folder()
{
    QFETCH(PathRule, rule);
    QFETCH(QString, fileName);
    QFETCH(QString, folder);
    QCOMPARE(rivelta::folderOf(fileName, rule), folder);
}

QTEST_APPLESS_MAIN(TestFolderOf)
#include "tst_folder_of.moc"
