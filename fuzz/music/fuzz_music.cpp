// SPDX-License-Identifier: GPL-3.0-or-later
// The music file reader on arbitrary bytes: it must never crash, and what it
// accepts must survive writing and reading back unchanged.
#include "error.h"
#include "music_file.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const QString folder = QStringLiteral("/shows/club");
    rivelta::PatternMusic music;
    try {
        music = rivelta::parseMusicFile(bytes, folder);
    } catch (const rivelta::Error &) {
        return 0;
    }
    try {
        if (rivelta::parseMusicFile(rivelta::serializeMusicFile(music, folder), folder) != music)
            std::abort();
    } catch (const rivelta::Error &) {
        std::abort();
    }
    return 0;
}
