// The converter that makes the shipped guide pages from docs/*.md.
#include "markdown.h"

#include <QtTest>

// Holds the mdhtml converter to its output at three levels: inlineHtml for markup within a line,
// blocksHtml for blocks made of lines, and pageHtml for a finished page. The inline and block
// tables compare the whole result, so a changed newline or attribute fails a row. The page test
// looks only for the parts a page must have.
class TestMarkdownHtml : public QObject
{
    Q_OBJECT
private slots:
    void inlineMarkup_data();
    void inlineMarkup();
    void blocks_data();
    void blocks();
    void pageHasTitleAndStyle();
};

void TestMarkdownHtml::inlineMarkup_data()
{
    QTest::addColumn<QString>("markdown");
    QTest::addColumn<QString>("html");
    QTest::newRow("escaped text") << "a < b & \"c\" > d" << "a &lt; b &amp; &quot;c&quot; &gt; d";
    QTest::newRow("code keeps its markup") << "`BRX_*.so <x>`" << "<code>BRX_*.so &lt;x&gt;</code>";
    // A code span ends at as many backticks as opened it, so a single one can stand inside.
    QTest::newRow("double backticks") << "``a ` b``" << "<code>a ` b</code>";
    QTest::newRow("strong and em") << "**on** and *off*" << "<strong>on</strong> and <em>off</em>";
    QTest::newRow("snake_case is no emphasis") << "BRX_get_name" << "BRX_get_name";
    // A star or backtick without a partner stays in the text as it is.
    QTest::newRow("lone star") << "2 * 3" << "2 * 3";
    QTest::newRow("link to a guide") << "[rigs](rigs.md#wiring)" << "<a href=\"rigs.html#wiring\">rigs</a>";
    QTest::newRow("web link kept") << "[site](https://example.org/a.md)"
                                   << "<a href=\"https://example.org/a.md\">site</a>";
    QTest::newRow("auto link") << "<https://example.org>"
                               << "<a href=\"https://example.org\">https://example.org</a>";
    QTest::newRow("backslash escape") << "\\*not em\\*" << "*not em*";
    QTest::newRow("unclosed code") << "a `b" << "a `b";
}

void TestMarkdownHtml::inlineMarkup()
{
    QFETCH(QString, markdown);
    QFETCH(QString, html);
    QCOMPARE(mdhtml::inlineHtml(markdown), html);
}

void TestMarkdownHtml::blocks_data()
{
    QTest::addColumn<QString>("markdown");
    QTest::addColumn<QString>("html");
    // The heading's id is its text in lower case with hyphens for spaces, which is what a link to
    // "#the-files" needs.
    QTest::newRow("heading and paragraph") << "## The files\n\nOne\ntwo."
                                           << "<h2 id=\"the-files\">The files</h2>\n<p>One\ntwo.</p>\n";
    QTest::newRow("fenced code is not parsed")
        << "```c\nint *p = a < b;\n# no heading\n```"
        << "<pre><code class=\"language-c\">int *p = a &lt; b;\n# no heading</code></pre>\n";
    // The second line loses its indentation and joins the item, and no paragraph tags are put
    // inside the item.
    QTest::newRow("tight list with continuation")
        << "- one\n  more\n- two" << "<ul>\n<li>one\nmore</li>\n<li>two</li>\n</ul>\n";
    // Three spaces are the width of "1. ", so the inner list belongs to item a and comes out
    // before that item's closing tag.
    QTest::newRow("nested list") << "1. a\n   - b\n2. c"
                                 << "<ol>\n<li>a\n<ul>\n<li>b</li>\n</ul></li>\n<li>c</li>\n</ol>\n";
    // An escaped pipe does not end the cell, even inside code, and its backslash is dropped. Left
    // alignment adds no style; right alignment adds one to the header and body cells.
    QTest::newRow("table with alignment and pipes in code")
        << "| A | B |\n|:--|--:|\n| `x\\|y` | 2 |"
        << "<table>\n<thead>\n<tr><th>A</th><th style=\"text-align:right\">B</th></tr>\n</thead>\n"
           "<tbody>\n<tr><td><code>x|y</code></td><td style=\"text-align:right\">2</td></tr>\n"
           "</tbody>\n</table>\n";
    QTest::newRow("quote") << "> note" << "<blockquote>\n<p>note</p>\n</blockquote>\n";
}

void TestMarkdownHtml::blocks()
{
    QFETCH(QString, markdown);
    QFETCH(QString, html);
    // The converter takes lines, not one text: the first row goes in as four, the second of them
    // empty.
    QCOMPARE(mdhtml::blocksHtml(markdown.split(u'\n')), html);
}

void TestMarkdownHtml::pageHasTitleAndStyle()
{
    // With CR LF line ends, a CR that was kept would show in the title or in the paragraph.
    const QString page = mdhtml::pageHtml("# Writing a `BRX` plugin\r\n\r\nText.", "fallback");
    QVERIFY(page.startsWith("<!DOCTYPE html>"));
    QVERIFY(page.contains("<meta charset=\"utf-8\">"));
    QVERIFY(page.contains("<title>Writing a BRX plugin</title>"));
    QVERIFY(page.contains("<style>"));
    QVERIFY(page.contains("<p>Text.</p>"));
    // Without a heading the second argument becomes the title.
    QVERIFY(mdhtml::pageHtml("No heading.", "plugins").contains("<title>plugins</title>"));
}

QTEST_APPLESS_MAIN(TestMarkdownHtml)
#include "tst_markdown_html.moc"
