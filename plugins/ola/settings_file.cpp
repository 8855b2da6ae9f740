// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings_file.h"

namespace brxola {

const SettingsFile &settingsFile()
{
    // A settings file is a few dozen bytes; anything far larger is not ours.
    static const SettingsFile file(QStringLiteral("BRX_OLA.conf"), 16 * 1024,
                                   {parseSettings, formatSettings, [] { return OlaSettings{}; }});
    return file;
}

} // namespace brxola
