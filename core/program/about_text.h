// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The text of Help > About Rivelta.
#include <QString>

namespace rivelta {

// Version, licence, and the folder where the shipped plugins lie.
QString aboutText(const QString &version, const QString &pluginFolder);

} // namespace rivelta
