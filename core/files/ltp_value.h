// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The whole-number conversion of a pattern file's setting values.
#include <QByteArrayView>

namespace rivelta {

// Leading spaces (only spaces) are skipped; the rest must be an optional sign
// and decimal digits within -2147483647..2147483647, or "$" and hexadecimal
// digits up to FFFFFFFF, taken as a signed 32-bit value ("$FFFFFFFF" is -1).
// Throws Error "'<value>' is not a valid integer value" otherwise.
int ltpIntegerValue(QByteArrayView value);

} // namespace rivelta
