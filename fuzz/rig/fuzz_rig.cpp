// SPDX-License-Identifier: GPL-3.0-or-later
// The rig file reader on arbitrary bytes: it must never crash, and what it
// accepts (unknown keys included) must survive writing and reading back
// unchanged.
#include "error.h"
#include "rig_file.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const QString folder = QStringLiteral("/rigs/house");
    rivelta::Rig rig;
    try {
        rig = rivelta::parseRigFile(bytes, folder);
    } catch (const rivelta::Error &) {
        return 0;
    }
    try {
        if (rivelta::parseRigFile(rivelta::serializeRigFile(rig, folder), folder) != rig)
            std::abort();
    } catch (const rivelta::Error &) {
        std::abort();
    }
    return 0;
}
