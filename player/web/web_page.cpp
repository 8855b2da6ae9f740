// SPDX-License-Identifier: GPL-3.0-or-later
#include "web_page.h"

#include <QFile>

// The resource lives in a static library: the program must register it.
static void initPageResource()
{
    // Q_INIT_RESOURCE does not work inside a namespace, which is why this function stands outside
    // rivelta::web.
    Q_INIT_RESOURCE(web_page);
}

namespace rivelta::web {

namespace {

struct PageEntry
{
    const char *path;
    const char *resource;
    const char *contentType;
};

// Paths must match an entry exactly, and the resource name comes from the table, so text from a
// request never becomes a file name.
constexpr PageEntry kPages[] = {
    {"/", ":/web/index.html", "text/html; charset=utf-8"},
    {"/page.css", ":/web/page.css", "text/css; charset=utf-8"},
    {"/page.js", ":/web/page.js", "text/javascript; charset=utf-8"},
    {"/rig.js", ":/web/rig.js", "text/javascript; charset=utf-8"},
    {"/favicon.svg", ":/web/favicon.svg", "image/svg+xml"},
};

} // namespace

std::optional<PageFile> pageFile(const QByteArray &path)
{
    // A local static is initialised once even when several threads ask for their first page
    // together, so registration runs before any file is opened.
    static const bool registered = (initPageResource(), true);
    Q_UNUSED(registered);
    for (const PageEntry &entry : kPages) {
        if (path != entry.path)
            continue;
        QFile file(QString::fromLatin1(entry.resource));
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        return PageFile{entry.contentType, file.readAll()};
    }
    return std::nullopt;
}

} // namespace rivelta::web
