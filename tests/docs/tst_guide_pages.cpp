// SPDX-License-Identifier: GPL-3.0-or-later
// The guide pages: how a piece of Markdown comes out, and that every guide
// the build made is current, has its code lines apart, and links only to
// pages and pictures that are there.
#include "guide_page.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

// Checks the guide pages at two levels. Short pieces of Markdown go through guide::bodyHtml,
// titleOf and pageHtml in memory, and the guides in the source docs folder are held against the
// HTML files in the build's docs folder. The everyGuide tests share one function for their rows,
// so a guide added to the folder is tested without a change here. Both folders are macros set at
// compile time, and the pages must be built before this program runs. The last two tests read the
// player's guide as text and compare it with the player's header and with what systemd-analyze
// accepts.
class TestGuidePages : public QObject
{
    Q_OBJECT
private slots:
    void body_data();
    void body();
    void title_data();
    void title();
    void pageHasFrame();
    // Qt Test takes a test's rows from the slot of the same name with _data added, so each such
    // slot passes on to the shared everyGuide().
    void everyGuideIsBuiltAndCurrent_data() { everyGuide(); }
    void everyGuideIsBuiltAndCurrent();
    void everyGuideKeepsCodeLinesApart_data() { everyGuide(); }
    void everyGuideKeepsCodeLinesApart();
    void everyGuideLinksResolve_data() { everyGuide(); }
    void everyGuideLinksResolve();
    void everyGuideShowsItsPictures_data() { everyGuide(); }
    void everyGuideShowsItsPictures();
    void indexLinksEveryGuide();
    void playerGuideGivesEveryExitStatus();
    void playerGuidesUnitIsOneSystemdReads();

private:
    static void everyGuide();
    static QString builtPage(const QString &guide);
};

namespace {

// A file that cannot be opened reads as empty, just like one with nothing in it, so a test that
// needs the contents has to check for that itself.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString unescaped(QString html)
{
    // The ampersand is replaced last. The text "&amp;lt;" stands for a literal "&lt;"; were
    // "&amp;" turned back first, the next step would make it "<".
    return html.replace(QLatin1String("&lt;"), QLatin1String("<"))
        .replace(QLatin1String("&gt;"), QLatin1String(">"))
        .replace(QLatin1String("&quot;"), QLatin1String("\""))
        .replace(QLatin1String("&amp;"), QLatin1String("&"));
}

} // namespace

void TestGuidePages::body_data()
{
    QTest::addColumn<QByteArray>("markdown");
    QTest::addColumn<QString>("expected");
    QTest::newRow("fenced code keeps its lines")
        << QByteArray("```sh\nsudo modprobe parport_pc\nsudo modprobe ppdev\n```\n")
        << "<pre><code class=\"language-sh\">sudo modprobe parport_pc\nsudo modprobe ppdev\n</code></pre>";
    // The text of the item starts after "1. ", three columns in. Seven spaces are those three and
    // the four that make indented code, so no space is left in front of the commands.
    QTest::newRow("indented code in a list item keeps its lines")
        << QByteArray("1. Load the drivers:\n\n       sudo modprobe parport_pc\n       sudo modprobe ppdev\n\n"
                      "   Then look.\n")
        << "<pre><code>sudo modprobe parport_pc\nsudo modprobe ppdev\n</code></pre>";
    QTest::newRow("code is not parsed") << QByteArray("    int *p = a < b;\n    # no heading\n")
                                        << "<pre><code>int *p = a &lt; b;\n# no heading\n</code></pre>";
    QTest::newRow("link to a guide") << QByteArray("[rigs](rigs.md)") << "<a href=\"rigs.html\">rigs</a>";
    // Only the file part changes from .md to .html; the section after the # stays as written.
    QTest::newRow("link into a guide") << QByteArray("[wiring](rigs.md#wiring)")
                                       << "<a href=\"rigs.html#wiring\">wiring</a>";
    QTest::newRow("web page ending in .md kept")
        << QByteArray("[site](https://example.org/a.md)") << "<a href=\"https://example.org/a.md\">site</a>";
    QTest::newRow("picture") << QByteArray("![the tool](images/pinscope.png)")
                             << "<img src=\"images/pinscope.png\" alt=\"the tool\">";
    // The colons in the second row set the alignment: ":--" gives left and "--:" gives right. The
    // fragment starts in the body row, so the header cells are not checked here.
    QTest::newRow("table") << QByteArray("| A | B |\n|:--|--:|\n| `x` | 2 |\n")
                           << "<td align=\"left\"><code>x</code></td>\n<td align=\"right\">2</td>";
    QTest::newRow("snake_case is no emphasis")
        << QByteArray("BRX_get_name and BRX_datain") << "<p>BRX_get_name and BRX_datain</p>";
}

void TestGuidePages::body()
{
    QFETCH(QByteArray, markdown);
    QFETCH(QString, expected);
    const QString html = guide::bodyHtml(markdown);
    // The expected text is a fragment, so a row passes whatever stands around it. A failure prints
    // the whole HTML.
    QVERIFY2(html.contains(expected), qPrintable(html));
}

void TestGuidePages::title_data()
{
    QTest::addColumn<QString>("markdown");
    QTest::addColumn<QString>("title");
    // Text before the heading is passed over, the first of two top headings wins, and the
    // backticks and stars are taken out of the title.
    QTest::newRow("first top heading") << "Intro\n\n# Writing a `BRX` *plugin*\n\n# Second"
                                       << "Writing a BRX plugin";
    QTest::newRow("closing hashes") << "# Rigs ##\n"
                                    << "Rigs";
    QTest::newRow("link text kept") << "# About [rigs](rigs.md)"
                                    << "About rigs";
    // Only a single # makes a title; with no such heading the caller's fallback comes back.
    QTest::newRow("second level is no title") << "## Only a section"
                                              << "fallback";
    QTest::newRow("none") << "Text."
                          << "fallback";
}

void TestGuidePages::title()
{
    QFETCH(QString, markdown);
    QFETCH(QString, title);
    QCOMPARE(guide::titleOf(markdown, QStringLiteral("fallback")), title);
}

void TestGuidePages::pageHasFrame()
{
    // The line ends are CR LF: a CR left in would break the match for the title or for
    // "<p>Text.</p>". The heading holds characters that must be escaped inside the title element.
    const QString page = guide::pageHtml("# Ports <& pins>\r\n\r\nText.\r\n", "fallback");
    QVERIFY(page.startsWith("<!DOCTYPE html>"));
    QVERIFY(page.contains("<meta charset=\"utf-8\">"));
    QVERIFY(page.contains("<title>Ports &lt;&amp; pins&gt;</title>"));
    QVERIFY(page.contains("<style>"));
    QVERIFY(page.contains("<p>Text.</p>"));
    QVERIFY(page.endsWith("</main>\n</body>\n</html>\n"));
}

QString TestGuidePages::builtPage(const QString &guide)
{
    // The macro has to be a string literal, since it is joined to "/" at compile time.
    return QStringLiteral(RIVELTA_BUILD_DOCS_DIR "/") + guide + QStringLiteral(".html");
}

// Adds one row for each .md file directly in the docs folder, named after the file and holding its
// full path. Subfolders are not searched.
void TestGuidePages::everyGuide()
{
    QTest::addColumn<QString>("source");
    const QDir docs(QStringLiteral(RIVELTA_SOURCE_DIR "/docs"));
    const QStringList guides = docs.entryList({QStringLiteral("*.md")}, QDir::Files);
    // A wrong or empty folder fails here instead of leaving the tests with no guide to look at.
    QVERIFY(!guides.isEmpty());
    for (const QString &name : guides)
        QTest::newRow(qPrintable(name)) << docs.filePath(name);
}

void TestGuidePages::everyGuideIsBuiltAndCurrent()
{
    QFETCH(QString, source);
    const QFileInfo info(source);
    // Only the last suffix is cut, so a guide "a.b.md" belongs to the page "a.b.html".
    const QByteArray built = readAll(builtPage(info.completeBaseName()));
    QVERIFY2(!built.isEmpty(), qPrintable(builtPage(info.completeBaseName())));
    // The guide is converted again and compared as a whole, so a page made from an older text or
    // by an older converter fails. The base name is the fallback title; for a guide without a top
    // heading the build must have used the same one.
    QCOMPARE(QString::fromUtf8(built), guide::pageHtml(readAll(source), info.completeBaseName()));
}

// Every line inside a code block is a line of the guide: lines run together
// would make a command nobody wrote.
void TestGuidePages::everyGuideKeepsCodeLinesApart()
{
    QFETCH(QString, source);
    QSet<QString> sourceLines;
    // Lines are compared trimmed, because the converter takes off the indentation of code blocks
    // and list items.
    for (const QString &line : QString::fromUtf8(readAll(source)).split(u'\n'))
        sourceLines.insert(line.trimmed());
    const QString html = guide::pageHtml(readAll(source), QStringLiteral("guide"));
    // The lazy match ends at the nearest closing tag; a greedy one would take everything from the
    // first block to the last as code. The dot has to match newlines because a block spans lines,
    // and [^>]* lets a language class through.
    static const QRegularExpression code(QStringLiteral("<pre><code[^>]*>(.*?)</code></pre>"),
                                         QRegularExpression::DotMatchesEverythingOption);
    for (auto it = code.globalMatch(html); it.hasNext();) {
        // The HTML is unescaped first, since the guide has "<" where the page has "&lt;". Two
        // commands run together, as in "modprobe parport_pcsudo modprobe ppdev", form a line that
        // is not in the set and fail.
        for (const QString &line : unescaped(it.next().captured(1)).split(u'\n', Qt::SkipEmptyParts))
            QVERIFY2(sourceLines.contains(line.trimmed()), qPrintable(line));
    }
}

void TestGuidePages::everyGuideLinksResolve()
{
    QFETCH(QString, source);
    const QString page = builtPage(QFileInfo(source).completeBaseName());
    const QString html = QString::fromUtf8(readAll(page));
    static const QRegularExpression target(QStringLiteral("(?:href|src)=\"([^\"]*)\""));
    // Links are followed from the folder of the built page, so the pictures must be there too and
    // not only beside the guide's source.
    const QDir folder = QFileInfo(page).dir();
    for (auto it = target.globalMatch(html); it.hasNext();) {
        const QUrl url(unescaped(it.next().captured(1)));
        if (!url.scheme().isEmpty())
            continue; // a web page
        // A link such as "#wiring" has an empty path and passes. For "rigs.html#wiring" only
        // rigs.html is looked for; whether the section exists is not checked.
        QVERIFY2(url.path().isEmpty() || folder.exists(url.path()), qPrintable(url.toString()));
    }
}

// A picture comes out as an image with its text as alt, never as the bare
// text "!The Pinscope window" beside a link.
void TestGuidePages::everyGuideShowsItsPictures()
{
    QFETCH(QString, source);
    const QString markdown = QString::fromUtf8(readAll(source));
    const QString html = QString::fromUtf8(readAll(builtPage(QFileInfo(source).completeBaseName())));
    // Takes the text and the address from "![the tool](images/pinscope.png)". A picture with empty
    // text, or with a space or closing bracket in its address, is not matched.
    static const QRegularExpression picture(QStringLiteral("!\\[([^\\]]+)\\]\\(([^)\\s]+)\\)"));
    for (auto it = picture.globalMatch(markdown); it.hasNext();) {
        const auto m = it.next();
        // The tag is left open at the end so that further attributes may follow alt. Both values
        // go in with one arg() call, so a "%1" inside the text is not replaced in turn.
        const QString img = QStringLiteral("<img src=\"%1\" alt=\"%2\"").arg(m.captured(2), m.captured(1));
        QVERIFY2(html.contains(img), qPrintable(img));
    }
    // An exclamation mark right after a tag, or after a space and before a link, is what a picture
    // leaves behind when it is read as text and a link.
    QVERIFY2(!html.contains(QLatin1String(">!")) && !html.contains(QLatin1String(" !<a")), qPrintable(source));
}

void TestGuidePages::indexLinksEveryGuide()
{
    const QString index = QString::fromUtf8(readAll(builtPage(QStringLiteral("index"))));
    QVERIFY(!index.isEmpty());
    const QDir docs(QStringLiteral(RIVELTA_SOURCE_DIR "/docs"));
    for (const QString &name : docs.entryList({QStringLiteral("*.md")}, QDir::Files)) {
        // The whole attribute is looked for: a link to "rigs.html#wiring" alone does not count as
        // a link to rigs.html.
        const QString page = QFileInfo(name).completeBaseName() + QStringLiteral(".html");
        if (page != QLatin1String("index.html"))
            QVERIFY2(index.contains(QStringLiteral("href=\"%1\"").arg(page)), qPrintable(page));
    }
}

// Every status the player can exit with is one the player's guide explains,
// for the scripts and services that act on it.
void TestGuidePages::playerGuideGivesEveryExitStatus()
{
    const QString header = QString::fromUtf8(readAll(QStringLiteral(RIVELTA_SOURCE_DIR "/player/exit_status.h")));
    const QString guide = QString::fromUtf8(readAll(QStringLiteral(RIVELTA_SOURCE_DIR "/docs/player.md")));
    const qsizetype start = guide.indexOf(QLatin1String("Exit statuses:"));
    QVERIFY(start >= 0);
    // The list runs from its opening words to the next blank line. simplified() turns line breaks
    // into single spaces, so a number at the end of one line still stands right before the "when"
    // on the next.
    const QString paragraph = guide.mid(start, guide.indexOf(QLatin1String("\n\n"), start) - start).simplified();
    // The header is read as text, not compiled in. A status is seen only in the form "kExitName =
    // 3," with its comma.
    static const QRegularExpression status(QStringLiteral("\\bkExit\\w+ = (\\d+),"));
    int found = 0;
    for (auto it = status.globalMatch(header); it.hasNext(); ++found) {
        const QString number = it.next().captured(1);
        // The number must start the paragraph or follow a space, comma or colon, and have "for" or
        // "when" after it. Status 1 is thus not found in "11 when".
        const QRegularExpression told(QStringLiteral("(?:^|[ ,:])%1 (?:for|when)\\b").arg(number));
        QVERIFY2(told.match(paragraph).hasMatch(), qPrintable(QStringLiteral("exit status %1").arg(number)));
    }
    // If the header's style changed and the pattern matched nothing, the loop would pass without a
    // check; the count prevents that.
    QVERIFY(found >= 4);
}

void TestGuidePages::playerGuidesUnitIsOneSystemdReads()
{
    // The unit the player guide gives for a show file, as a reader copies it.
    const QString guide = QString::fromUtf8(readAll(QStringLiteral(RIVELTA_SOURCE_DIR "/docs/player.md")));
    // The opening fence is part of the searched text, so what follows it is the first line of the
    // unit itself.
    const QString title = QStringLiteral("`/etc/systemd/system/rivelta-show.service`:\n\n```\n");
    const qsizetype start = guide.indexOf(title);
    QVERIFY(start >= 0);
    const qsizetype body = start + title.size();
    QString unit = guide.mid(body, guide.indexOf(QLatin1String("```"), body) - body);

    // It runs a show file, reads it again on reload, ends it with the signal
    // that ends it dark, and starts it again after a failure.
    const QStringList lines = unit.split(u'\n');
    // Gives the value of a key that stands on exactly one line. A missing or repeated key gives an
    // empty string, which fails the checks below. "Restart" finds "Restart=on-failure" but not
    // "RestartSec=", because the = is part of the pattern.
    const auto line = [&](const QString &key) {
        const QStringList found = lines.filter(QRegularExpression(QStringLiteral("^%1=").arg(key)));
        return found.size() == 1 ? found.first().mid(key.size() + 1) : QString();
    };
    // The space after .rvshow means that the command must go on after the show file.
    QVERIFY(line("ExecStart").startsWith("/usr/bin/rivelta-play ") && line("ExecStart").contains(".rvshow "));
    QCOMPARE(line("ExecReload"), "/bin/kill -HUP $MAINPID");
    QCOMPARE(line("KillSignal"), "SIGTERM");
    QCOMPARE(line("Restart"), "on-failure");

    // And systemd reads every line of it without a complaint (the program
    // itself is not installed here: a stand-in takes its place).
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    unit.replace(QLatin1String("/usr/bin/rivelta-play "), QLatin1String("/bin/true "));
    // The name keeps its .service suffix, from which systemd knows the type of unit.
    QFile file(dir.filePath("rivelta-show.service"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(unit.toUtf8());
    // Closing writes out what is still buffered, so the other program finds the whole unit.
    file.close();
    QProcess verify;
    verify.start(QStringLiteral("systemd-analyze"), {QStringLiteral("verify"), file.fileName()});
    // This also fails when the program could not be started at all.
    QVERIFY2(verify.waitForFinished(30000), "systemd-analyze (the systemd package) did not run");
    // Both streams are gathered because a warning can come with exit code 0; the test wants a zero
    // code and no output.
    const QString complaints = QString::fromUtf8(verify.readAllStandardError() + verify.readAllStandardOutput());
    QCOMPARE(verify.exitCode(), 0);
    QVERIFY2(complaints.trimmed().isEmpty(), qPrintable(complaints));
}

// No application object is made. The process is waited for with waitForFinished, which needs no
// event loop.
QTEST_APPLESS_MAIN(TestGuidePages)
#include "tst_guide_pages.moc"
