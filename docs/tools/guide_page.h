// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One of our Markdown guides as a web page: md4c converts the text
// (GitHub's dialect: tables, autolinks), we add the frame, the title and the
// style, and point links between guides at their pages.
#include <QByteArray>
#include <QString>

namespace guide {

// The title a page shows: the first top-level heading without its inline
// markup, else the fallback.
QString titleOf(const QString &markdown, const QString &fallback);

// The body: the converted text with links to another guide (x.md) turned
// into links to its page (x.html). Web addresses stay as they are.
QString bodyHtml(const QByteArray &markdown);

// A whole page: title, style sheet and body.
QString pageHtml(const QByteArray &markdown, const QString &fallbackTitle);

} // namespace guide
