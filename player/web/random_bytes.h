// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Bytes from the system's cryptographically secure random source.
#include <QByteArray>

namespace rivelta::web {

QByteArray randomBytes(int count);

} // namespace rivelta::web
