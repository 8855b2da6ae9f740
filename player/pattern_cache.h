// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The next pattern file of a show, read ahead while the item before it
// plays, so that an item's first step does not wait for the disk.
#include "ltp_reader.h"

#include <QString>

#include <optional>

namespace rivelta {

class PatternCache
{
public:
    // Reads path now and keeps its contents.
    void preload(const QString &path);
    // The contents of path: the ones read ahead when they are of path, else
    // read now. Throws Error when the file cannot be read.
    LtpContent take(const QString &path);

private:
    QString m_path;
    std::optional<LtpContent> m_content;
};

} // namespace rivelta
