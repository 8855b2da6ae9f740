// SPDX-License-Identifier: GPL-3.0-or-later
// Build-time tool: md_to_html <guide.md> <page.html>. Turns one of our
// Markdown guides into a page a browser shows well.
#include "guide_page.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cstdio>

int main(int argc, char *argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: md_to_html <input.md> <output.html>\n");
        return 2;
    }
    const QString inPath = QString::fromLocal8Bit(argv[1]);
    QFile in(inPath);
    if (!in.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "md_to_html: cannot read %s\n", argv[1]);
        return 1;
    }
    const QString html = guide::pageHtml(in.readAll(), QFileInfo(inPath).baseName());
    QSaveFile out(QString::fromLocal8Bit(argv[2]));
    const QByteArray bytes = html.toUtf8();
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
        std::fprintf(stderr, "md_to_html: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
