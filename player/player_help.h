// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// rivelta-play's --help: a manual page in brief.
#include <QString>

namespace rivelta {

QString playerHelpText(const QString &program);

} // namespace rivelta
