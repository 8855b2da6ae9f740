// SPDX-License-Identifier: GPL-3.0-or-later
// The Help menu opens the guides that ship with rivelta in a window of the
// program, pictures and links included, with no browser needed. Every menu
// path the guides name is one the window has, caption for caption.
#include "main_window_fixture.h"

#include "guide_window.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>
#include <QUrl>

using namespace rivelta;

// Checks the window against its guides in both directions. Triggered actions open pages in a guide
// window, whose text browser is then read for its source, text, pictures and links; in turn, menu
// paths found in the Markdown sources are looked up in the menu bar. itemAt() finds items by
// caption for both kinds of check. Each test builds its own MainWindowFixture and reads the window
// through seam(), with message boxes collected by the fixture's prompter. The rows for the menu
// paths are generated from the guides when the test runs, so they follow the guides' text.
class TestHelpMenu : public QObject
{
    Q_OBJECT
private slots:
    void itemsOpenShippedPages_data();
    void itemsOpenShippedPages();
    void pagesShowTheirPicturesAndFollowTheirLinks_data();
    void pagesShowTheirPicturesAndFollowTheirLinks();
    void aboutTellsVersionAndPluginFolder();
    void guidesNameMenusAsTheyAre_data();
    void guidesNameMenusAsTheyAre();
};

namespace {

// Takes the caption by value because remove() edits it in place. Each ampersand goes, so "&Help"
// becomes "Help", and a doubled one vanishes too.
QString plain(QString caption)
{
    return caption.remove(u'&');
}

// The item at "Menu > Item" in the window's menu bar, or null.
QAction *itemAt(MainWindow &form, const QString &menuName, const QString &itemName)
{
    for (QAction *top : seam(form).part<QMenuBar>("menuBar")->actions()) {
        if (plain(top->text()) != menuName || !top->menu())
            continue;
        // Looks only at items directly in the menu, not inside its submenus.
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
    QTest::newRow("Getting started") << "Help"
                                     << "Getting started"
                                     << "getting-started.html";
    QTest::newRow("User guides") << "Help"
                                 << "User guides"
                                 << "index.html";
    // The angle brackets are part of the caption, which itemAt() compares whole.
    QTest::newRow("Get BRXPs") << "Hardware Output"
                               << "> Get BRXPs >"
                               << "output-plugins.html";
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
    // Fetched after the trigger, as there may be no guide window until a guide is opened.
    GuideWindow *guide = seam(*f.form).guideWindow();
    QVERIFY(guide);
    QVERIFY(guide->isVisible());
    const QUrl url = guide->browser()->source();
    QVERIFY(url.isLocalFile());
    QCOMPARE(QFileInfo(url.toLocalFile()).fileName(), page);
    // A matching name does not prove the page is there, so the file is looked for on disk.
    QVERIFY2(QFileInfo(url.toLocalFile()).isFile(), qPrintable(url.toLocalFile()));
    // The page itself is shown, not its markup, and the window is named for it.
    const QString text = guide->browser()->toPlainText();
    // The length bound also catches an empty or nearly empty page.
    QVERIFY2(text.size() > 200 && !text.contains(QLatin1String("<p>")), qPrintable(text.left(200)));
    QVERIFY2(guide->windowTitle().startsWith(guide->browser()->documentTitle()), qPrintable(guide->windowTitle()));
    // Needed beside the check above, since any window title starts with an empty string.
    QVERIFY(!guide->browser()->documentTitle().isEmpty());
    QVERIFY(f.prompter.messages.isEmpty());

    // A second use shows its page in the same window.
    seam(*f.form).action("userGuidesAction")->trigger();
    // Counts the guide windows below the form, so a second one would give 2. The pointer taken
    // earlier is then read again to show that this same window changed its page.
    QCOMPARE(f.form->findChildren<GuideWindow *>().size(), 1);
    QCOMPARE(QFileInfo(guide->browser()->source().toLocalFile()).fileName(), QStringLiteral("index.html"));
}

void TestHelpMenu::pagesShowTheirPicturesAndFollowTheirLinks_data()
{
    QTest::addColumn<QString>("page");
    QTest::newRow("getting started") << "getting-started.html";
    QTest::newRow("index") << "index.html";
}

// Every picture of the page loads, and every link to another guide leads to
// a page that opens in the same window, Back returning from it.
void TestHelpMenu::pagesShowTheirPicturesAndFollowTheirLinks()
{
    QFETCH(QString, page);
    MainWindowFixture f;
    // Any page other than index.html falls to the getting started action, so a row for a third
    // page needs a case here.
    seam(*f.form).action(page == QLatin1String("index.html") ? "userGuidesAction" : "gettingStartedAction")->trigger();
    QTextBrowser *browser = seam(*f.form).guideWindow()->browser();
    const QUrl start = browser->source();

    QStringList pictures;
    QStringList links;
    // Pictures and links are found through the format of each text fragment. The two checks are
    // separate because a picture inside a link is both.
    for (QTextBlock b = browser->document()->begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (format.isImageFormat())
                pictures << format.toImageFormat().name();
            // A colon marks an address with a scheme, such as "https:", which is left out;
            // "index.html" and "#part" are kept.
            if (format.isAnchor() && !format.anchorHref().contains(u':'))
                links << format.anchorHref();
        }
    }
    if (page == QLatin1String("getting-started.html"))
        QVERIFY(!pictures.isEmpty());
    for (const QString &name : pictures) {
        // Relative names are resolved against the page being shown, so this loop has to run before
        // the links below change the source.
        const QVariant picture = browser->loadResource(QTextDocument::ImageResource, QUrl(name));
        QVERIFY2(picture.isValid() && !picture.toByteArray().isEmpty(), qPrintable(name));
        // The resource arrives as the file's bytes; decoding them shows that they really are a
        // picture.
        QVERIFY2(!QImage::fromData(picture.toByteArray()).isNull(), qPrintable(name));
    }
    // With an empty list the loop below would pass without visiting anything.
    QVERIFY(!links.isEmpty());
    for (const QString &href : std::as_const(links)) {
        // Such a link stays within the page and names no other file.
        if (href.startsWith(u'#'))
            continue;
        // Resolved against the starting page, so a bare file name means a file beside it. A
        // trailing "#part" does not disturb the file check, as toLocalFile() leaves it out.
        browser->setSource(start.resolved(QUrl(href)));
        const QString shown = browser->source().toLocalFile();
        QVERIFY2(QFileInfo(shown).isFile(), qPrintable(href));
        QVERIFY2(!browser->toPlainText().isEmpty(), qPrintable(href));
        QVERIFY(browser->isBackwardAvailable());
        // Going back each time means that every link is followed from the same page.
        browser->backward();
        QCOMPARE(browser->source(), start);
    }
}

void TestHelpMenu::aboutTellsVersionAndPluginFolder()
{
    // A made-up version shows that the text takes it from the application's setting. The setting
    // is global and stays in force for later tests in this program.
    QCoreApplication::setApplicationVersion(QStringLiteral("9.8.7"));
    MainWindowFixture f;
    seam(*f.form).action("aboutAction")->trigger();
    QCOMPARE(f.prompter.messages.size(), 1);
    const QString text = f.prompter.messages[0].text;
    QCOMPARE(f.prompter.messages[0].caption, QStringLiteral("About Rivelta"));
    QVERIFY2(text.startsWith(QStringLiteral("Rivelta 9.8.7\r")), qPrintable(text));
    // Lines are parted by a lone carriage return. Searching the list, unlike the text, demands a
    // whole line that matches exactly.
    const QStringList lines = text.split(u'\r');
    QVERIFY2(lines.contains(QStringLiteral("Licence: GPL-3.0-or-later (GNU General Public License, version 3 or "
                                           "any later version), without any warranty.")),
             qPrintable(text));
    QVERIFY2(lines.contains(QStringLiteral("The plugin interface (brx_plugin.h) and the example plugin: MIT.")),
             qPrintable(text));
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
    // Subfolders of docs are not entered.
    for (const QString &name : docs.entryList({QStringLiteral("*.md")}, QDir::Files))
        files << docs.filePath(name);
    files << QStringLiteral(RIVELTA_SOURCE_DIR "/README.md");
    for (const QString &file : files) {
        QFile in(file);
        QVERIFY(in.open(QIODevice::ReadOnly));
        // Paths may break across lines in the guides' text.
        const QString text = QString::fromUtf8(in.readAll()).replace(u'\n', u' ');
        // From "*File > Save As*" this captures "File > Save As". Only text starting with one of
        // the five menu names counts, and it runs to the next asterisk.
        for (auto it = named.globalMatch(text); it.hasNext();) {
            // Folds the spaces left by a line break and its indentation into one, so that the path
            // can be split on " > ".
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
    // A caption with its own brackets still gives two parts: "Hardware Output > > Get BRXPs >"
    // splits into "Hardware Output" and "> Get BRXPs >", as its last bracket has no space after
    // it. A path through a submenu would give three and fail the next check, which also guards the
    // two indexes below.
    const QStringList parts = path.split(QStringLiteral(" > "));
    QCOMPARE(parts.size(), 2);
    QVERIFY2(itemAt(*f.form, parts[0], parts[1]), qPrintable(where));
}

QTEST_MAIN(TestHelpMenu)
#include "tst_help_menu.moc"
