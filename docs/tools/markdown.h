#pragma once
// A small Markdown to HTML converter for our own guides: headings,
// paragraphs, lists (nested), fenced code, block quotes, rules, pipe tables,
// and inline code, emphasis, links. Enough for docs/*.md; not CommonMark.
#include <QString>
#include <QStringList>

namespace mdhtml {

// Text with &, <, > and " made safe for HTML.
QString escape(const QString &text);

// One paragraph's inline markup.
QString inlineHtml(const QString &text);

// A run of lines; in a tight list item paragraphs go without <p>.
QString blocksHtml(const QStringList &lines, bool tight = false);

// A whole page: title, style sheet and the converted body.
QString pageHtml(const QString &markdown, const QString &fallbackTitle);

} // namespace mdhtml
