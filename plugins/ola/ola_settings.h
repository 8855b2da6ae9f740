// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the user chose in the Configure dialog, its checks, and its text form.
#include "channel_slots.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace brxola {

inline constexpr int kMinUniverse = 0;
inline constexpr int kMaxUniverse = 2147483647; // olad numbers universes with 32 bits; a spin box holds 31

struct OlaSettings
{
    int universe = 1;
    int startAddress = 1; // slot of channel 1
    ValueMode values = ValueMode::OnOff;

    bool operator==(const OlaSettings &) const = default;
};

// Empty when the settings may be used, else one sentence for the user.
QString validateSettings(const OlaSettings &s);

QByteArray formatSettings(const OlaSettings &s);
// Empty when the text is damaged in any way: unknown, repeated or missing
// keys, bad values, or settings that would not pass validateSettings. Then
// *why (when given) says what is wrong, in validateSettings' words where it
// has them.
std::optional<OlaSettings> parseSettings(const QByteArray &text, QString *why = nullptr);

} // namespace brxola
