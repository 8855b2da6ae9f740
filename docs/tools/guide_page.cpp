// SPDX-License-Identifier: GPL-3.0-or-later
#include "guide_page.h"

#include <QRegularExpression>

#include <md4c-html.h>

namespace guide {

namespace {

const char kStyle[] = R"(
:root { color-scheme: light dark; }
body { margin: 0; background: #ffffff; color: #1f2328;
  font: 16px/1.6 system-ui, -apple-system, "Segoe UI", "Noto Sans", "DejaVu Sans", sans-serif; }
main { max-width: 48rem; margin: 0 auto; padding: 2rem 1.25rem 4rem; }
h1, h2, h3, h4 { line-height: 1.25; margin: 1.6em 0 .6em; }
h1 { margin-top: 0; font-size: 2em; border-bottom: 1px solid #d8dee4; padding-bottom: .3em; }
h2 { font-size: 1.5em; border-bottom: 1px solid #d8dee4; padding-bottom: .3em; }
a { color: #0969da; }
img { max-width: 100%; }
code, pre { font-family: ui-monospace, "DejaVu Sans Mono", Menlo, Consolas, monospace; font-size: .875em; }
code { background: #eff1f3; padding: .15em .35em; border-radius: 4px; }
pre { background: #f6f8fa; padding: 1em; overflow-x: auto; border-radius: 6px; line-height: 1.45; }
pre code { background: none; padding: 0; font-size: 1em; }
table { border-collapse: collapse; margin: 1em 0; display: block; overflow-x: auto; }
th, td { border: 1px solid #d0d7de; padding: .4em .8em; text-align: left; vertical-align: top; }
th { background: #f6f8fa; }
blockquote { margin: 1em 0; padding: 0 1em; color: #59636e; border-left: .25em solid #d0d7de; }
li + li { margin-top: .25em; }
hr { border: 0; border-top: 1px solid #d8dee4; margin: 2em 0; }
@media (prefers-color-scheme: dark) {
  body { background: #0d1117; color: #e6edf3; }
  a { color: #4493f8; }
  code { background: #262c36; }
  pre, th { background: #161b22; }
  th, td { border-color: #3d444d; }
  h1, h2, hr { border-color: #3d444d; }
  blockquote { color: #9198a1; border-color: #3d444d; }
}
)";

void appendOutput(const MD_CHAR *text, MD_SIZE size, void *userdata)
{
    static_cast<QByteArray *>(userdata)->append(text, size);
}

// href="name.md" or href="name.md#part", with no scheme: another guide.
QString linkGuidePages(QString html)
{
    static const QRegularExpression guideLink(QStringLiteral("href=\"([^\":#?]+)\\.md(#[^\"]*)?\""));
    return html.replace(guideLink, QStringLiteral("href=\"\\1.html\\2\""));
}

} // namespace

QString titleOf(const QString &markdown, const QString &fallback)
{
    static const QRegularExpression heading(QStringLiteral("^ {0,3}# +(.+?)\\s*#*\\s*$"),
                                            QRegularExpression::MultilineOption);
    static const QRegularExpression markup(QStringLiteral("[`*_]|\\[|\\]\\([^)]*\\)"));
    const QString title = heading.match(markdown).captured(1).remove(markup).trimmed();
    return title.isEmpty() ? fallback : title;
}

QString bodyHtml(const QByteArray &markdown)
{
    QByteArray html;
    md_html(markdown.constData(), MD_SIZE(markdown.size()), appendOutput, &html, MD_DIALECT_GITHUB,
            MD_HTML_FLAG_SKIP_UTF8_BOM);
    return linkGuidePages(QString::fromUtf8(html));
}

QString pageHtml(const QByteArray &markdown, const QString &fallbackTitle)
{
    const QString title = titleOf(QString::fromUtf8(markdown), fallbackTitle);
    return QStringLiteral("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
                          "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
                          "<title>")
        + title.toHtmlEscaped() + QStringLiteral("</title>\n<style>") + QString::fromLatin1(kStyle)
        + QStringLiteral("</style>\n</head>\n<body>\n<main>\n") + bodyHtml(markdown)
        + QStringLiteral("</main>\n</body>\n</html>\n");
}

} // namespace guide
