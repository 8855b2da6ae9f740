// SPDX-License-Identifier: GPL-3.0-or-later
// The settings file reader on arbitrary bytes: it must never crash, and what
// it accepts must survive writing and reading back unchanged.
#include "settings_file_format.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const std::optional<rivelta::SettingsDocument> doc = rivelta::parseSettingsFile(bytes);
    if (!doc)
        return 0;
    const QByteArray written = rivelta::serializeSettingsFile(*doc);
    const std::optional<rivelta::SettingsDocument> again = rivelta::parseSettingsFile(written);
    if (!again || rivelta::serializeSettingsFile(*again) != written)
        std::abort();
    return 0;
}
