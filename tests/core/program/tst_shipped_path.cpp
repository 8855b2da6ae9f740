// SPDX-License-Identifier: GPL-3.0-or-later
// Where rivelta finds the plugins and the guide that ship with it: beside
// the installed program under any prefix, else in the build tree.
#include "plugin_guide.h"
#include "shipped_path.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// Checks how the lookups of shipped files choose between an installed copy and the build tree.
// pluginFolder and guide build a fake install prefix in a temporary folder and pass in the
// program's folder under it, so the answer depends on what lies beside that folder and not on
// where the test itself runs. installedOrBuilt takes the bare choice between two paths through its
// four cases. The rows come from the matching _data functions, and each run has a temporary folder
// of its own.
class TestShippedPath : public QObject
{
    Q_OBJECT
private slots:
    void pluginFolder_data();
    void pluginFolder();
    void guide();
    void installedOrBuilt_data();
    void installedOrBuilt();
};

void TestShippedPath::pluginFolder_data()
{
    QTest::addColumn<QString>("program");   // the program's folder, under the prefix
    QTest::addColumn<QString>("installed"); // the plugin folder made under the prefix, if any
    QTest::addColumn<bool>("findsInstalled");
    QTest::newRow("package") << "usr/bin"
                             << "usr/lib/rivelta/plugins" << true;
    QTest::newRow("install prefix with a blank") << "my install/bin"
                                                 << "my install/lib/rivelta/plugins" << true;
    QTest::newRow("not installed: the build tree's") << "build/rivelta"
                                                     << "" << false;
    // A plugin folder does exist here, but under lib64, and it must not be taken for the installed
    // one.
    QTest::newRow("plugins elsewhere: the build tree's") << "usr/bin"
                                                         << "usr/lib64/rivelta/plugins" << false;
}

void TestShippedPath::pluginFolder()
{
    QFETCH(QString, program);
    QFETCH(QString, installed);
    QFETCH(bool, findsInstalled);
    QTemporaryDir root;
    QVERIFY(root.isValid());
    QVERIFY(QDir(root.path()).mkpath(program));
    // An empty name means nothing is installed; root then holds the program's folder alone.
    if (!installed.isEmpty())
        QVERIFY(QDir(root.path()).mkpath(installed));
    const QString found = rivelta::shippedOutputPluginFolder(root.filePath(program));
    QCOMPARE(found, findsInstalled ? root.filePath(installed) : QStringLiteral(RIVELTA_PLUGIN_OUT_DIR));
}

void TestShippedPath::guide()
{
    QTemporaryDir root;
    QVERIFY(QDir(root.path()).mkpath("usr/bin") && QDir(root.path()).mkpath("usr/share/rivelta"));
    const QString page = root.filePath("usr/share/rivelta/output-plugins.html");
    // Opening for writing is enough to create the page, empty: the lookup needs the file to exist,
    // not to have content.
    QVERIFY(QFile(page).open(QIODevice::WriteOnly));
    QCOMPARE(rivelta::pluginGuidePath(root.filePath("usr/bin")), page);
    // Not installed: the page the build made.
    QVERIFY(rivelta::pluginGuidePath(root.filePath("nowhere")).endsWith("/share/rivelta/output-plugins.html"));
    // The fallback must be a real file, so this test needs the guide to have been built first.
    QVERIFY(QFileInfo(rivelta::pluginGuidePath(root.filePath("nowhere"))).isFile());
}

void TestShippedPath::installedOrBuilt_data()
{
    QTest::addColumn<bool>("installedExists");
    QTest::addColumn<bool>("builtExists");
    QTest::addColumn<bool>("givesInstalled");
    QTest::newRow("both") << true << true << true;
    QTest::newRow("installed only") << true << false << true;
    QTest::newRow("built only") << false << true << false;
    QTest::newRow("neither: where it would be installed") << false << false << true;
}

void TestShippedPath::installedOrBuilt()
{
    QFETCH(bool, installedExists);
    QFETCH(bool, builtExists);
    QFETCH(bool, givesInstalled);
    QTemporaryDir root;
    const QString installed = root.filePath("installed");
    const QString built = root.filePath("built");
    if (installedExists)
        QVERIFY(QDir(root.path()).mkdir("installed"));
    if (builtExists)
        QVERIFY(QDir(root.path()).mkdir("built"));
    // With neither folder there the installed path is given, though nothing exists at it.
    QCOMPARE(rivelta::installedOrBuilt(installed, built), givesInstalled ? installed : built);
}

QTEST_APPLESS_MAIN(TestShippedPath)
#include "tst_shipped_path.moc"
