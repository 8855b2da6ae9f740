// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings_file.h"

namespace brxnet {

const SettingsFile &settingsFile()
{
    // A settings file is a few hundred bytes; anything far larger is not ours.
    static const SettingsFile file(QStringLiteral("BRX_Network.conf"), 64 * 1024,
                                   {parseSettings, formatSettings, defaultSettings});
    return file;
}

} // namespace brxnet
