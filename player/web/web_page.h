// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The page's own files, built into the program as a Qt resource: nothing is
// fetched from elsewhere when it runs.
#include <QByteArray>

#include <optional>

namespace rivelta::web {

struct PageFile
{
    QByteArray contentType;
    QByteArray content;
};

// The file served at path ("/", "/page.js", ...); nullopt for any other.
std::optional<PageFile> pageFile(const QByteArray &path);

} // namespace rivelta::web
