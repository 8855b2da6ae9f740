// SPDX-License-Identifier: GPL-3.0-or-later
// The Help menu opens the guides that ship with rivelta; with no browser to
// open them a box tells where the page lies. Every menu path the guides name
// is one the window has, caption for caption.
#include "main_window_fixture.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QUrl>

using namespace rivelta;

class TestHelpMenu : public QObject
{
    Q_OBJECT
private slots:
    void itemsOpenShippedPages_data();
    void itemsOpenShippedPages();
    void noBrowserTellsWhereThePageIs();
    void aboutTellsVersionAndPluginFolder();
    void guidesNameMenusAsTheyAre_data();
    void guidesNameMenusAsTheyAre();
};

namespace {

QString plain(QString caption)
{
    return caption.remove(u'&');
}

// The item at "Menu > Item" in the window's menu bar, or null.
QAction *itemAt(const MainWindow &form, const QString &menuName, const QString &itemName)
{
    for (QAction *top : form.m_menuBar->actions()) {
        if (plain(top->text()) != menuName || !top->menu())
            continue;
        for (QAction *item : top->menu()->actions())
            if (plain(item->text()) == itemName)
                return item;
    }
    return nullptr;
}

} // namespace

void TestHelpMenu::itemsOpenShippedPages_data()
{
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("page");
    QTest::newRow("Getting started") << "Help" << "Getting started" << "getting-started.html";
    QTest::newRow("User guides") << "Help" << "User guides" << "index.html";
    QTest::newRow("Get BRXPs") << "Hardware Output" << "> Get BRXPs >" << "output-plugins.html";
}

void TestHelpMenu::itemsOpenShippedPages()
{
    QFETCH(QString, menu);
    QFETCH(QString, item);
    QFETCH(QString, page);
    MainWindowFixture f;
    QAction *action = itemAt(*f.form, menu, item);
    QVERIFY(action);
    action->trigger();
    QCOMPARE(f.prompter.urls.size(), 1);
    const QUrl url(f.prompter.urls.constFirst());
    QVERIFY(url.isLocalFile());
    QCOMPARE(QFileInfo(url.toLocalFile()).fileName(), page);
    QVERIFY2(QFileInfo(url.toLocalFile()).isFile(), qPrintable(url.toLocalFile()));
    QVERIFY(f.prompter.messages.isEmpty());
}

void TestHelpMenu::noBrowserTellsWhereThePageIs()
{
    MainWindowFixture f;
    f.prompter.browserStarts = false;
    f.form->m_gettingStartedAction->trigger();
    QCOMPARE(f.prompter.messages.size(), 1);
    const QString path = QDir::toNativeSeparators(QUrl(f.prompter.urls.constFirst()).toLocalFile());
    QCOMPARE(f.prompter.messages[0].text,
             QStringLiteral("No web browser could be started to show the page.\rIt is at: ") + path);
    QCOMPARE(f.prompter.messages[0].caption, QStringLiteral("Rivelta"));
}

void TestHelpMenu::aboutTellsVersionAndPluginFolder()
{
    QCoreApplication::setApplicationVersion(QStringLiteral("9.8.7"));
    MainWindowFixture f;
    f.form->m_aboutAction->trigger();
    QCOMPARE(f.prompter.messages.size(), 1);
    const QString text = f.prompter.messages[0].text;
    QCOMPARE(f.prompter.messages[0].caption, QStringLiteral("About Rivelta"));
    QVERIFY2(text.startsWith(QStringLiteral("Rivelta 9.8.7\r")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("Licence")), qPrintable(text));
    QVERIFY2(text.endsWith(QDir::toNativeSeparators(QStringLiteral(RIVELTA_PLUGIN_OUT_DIR))), qPrintable(text));
}

void TestHelpMenu::guidesNameMenusAsTheyAre_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("where");
    // A menu path in a guide reads *Menu > Item*, in italics.
    static const QRegularExpression named(
        QStringLiteral("\\*((?:File|Edit|Playback|Hardware Output|Help) > [^*]+)\\*"));
    QDir docs(QStringLiteral(RIVELTA_SOURCE_DIR "/docs"));
    QStringList files;
    for (const QString &name : docs.entryList({QStringLiteral("*.md")}, QDir::Files))
        files << docs.filePath(name);
    files << QStringLiteral(RIVELTA_SOURCE_DIR "/README.md");
    for (const QString &file : files) {
        QFile in(file);
        QVERIFY(in.open(QIODevice::ReadOnly));
        // Paths may break across lines in the guides' text.
        const QString text = QString::fromUtf8(in.readAll()).replace(u'\n', u' ');
        for (auto it = named.globalMatch(text); it.hasNext();) {
            const QString path = it.next().captured(1).simplified();
            const QString where = QFileInfo(file).fileName() + u':' + path;
            QTest::newRow(qPrintable(where)) << path << where;
        }
    }
}

void TestHelpMenu::guidesNameMenusAsTheyAre()
{
    QFETCH(QString, path);
    QFETCH(QString, where);
    MainWindowFixture f;
    const QStringList parts = path.split(QStringLiteral(" > "));
    QCOMPARE(parts.size(), 2);
    QVERIFY2(itemAt(*f.form, parts[0], parts[1]), qPrintable(where));
}

QTEST_MAIN(TestHelpMenu)
#include "tst_help_menu.moc"
