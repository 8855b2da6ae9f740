// SPDX-License-Identifier: GPL-3.0-or-later
#include "pattern_cache.h"

#include "error.h"
#include "ltp_file.h"

namespace rivelta {

void PatternCache::preload(const QString &path)
{
    if (path == m_path)
        return;
    m_path = path;
    m_content.reset();
    try {
        m_content = readLtpFile(path);
    } catch (const Error &) {
        // Tried again when its turn comes, and told then.
    }
}

LtpContent PatternCache::take(const QString &path)
{
    const bool ready = path == m_path && m_content;
    m_path.clear();
    // A file that could not be read ahead is tried again: it may be there now.
    if (!ready)
        return readLtpFile(path);
    LtpContent content = std::move(*m_content);
    m_content.reset();
    return content;
}

} // namespace rivelta
