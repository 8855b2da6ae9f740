// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the user chose in the Configure dialog, its checks, and its text form.
#include "dmx_frame.h"

#include <QByteArray>
#include <QString>
#include <QUuid>
#include <optional>

namespace brxnet {

enum class Protocol { Sacn, ArtNet };

struct NetworkSettings
{
    // False until the user has saved a target: nothing at all is sent.
    bool configured = false;
    Protocol protocol = Protocol::Sacn;
    bool multicast = false; // sACN only; Art-Net is always unicast
    QString host;           // name or address, for unicast
    int universe = 1;       // sACN 1..63999; Art-Net Port-Address 0..32767
    int startAddress = 1;   // slot of channel 1, 1..481
    ValueMode values = ValueMode::OnOff;
    QString multicastInterface; // IPv4 address of the interface; empty: the system's choice
    int maxFrameRate = 0;       // data frames a second, 1..1000; 0: the DMX512 rate for the slots sent
    QUuid cid;                  // sACN source id, kept for good once made

    bool operator==(const NetworkSettings &) const = default;
};

// Defaults as shown to a new user: not configured, with a fresh source id.
NetworkSettings defaultSettings();

int minUniverse(Protocol p);
int maxUniverse(Protocol p);

// Checks everything but name resolution. Empty when the settings may be
// saved, else one sentence for the user.
QString validateSettings(const NetworkSettings &s);

QByteArray formatSettings(const NetworkSettings &s);
// Empty when the text is damaged in any way: unknown or missing keys, bad
// values, or settings that would not pass validateSettings. Then *why (when
// given) says what is wrong, in validateSettings' words where it has them.
std::optional<NetworkSettings> parseSettings(const QByteArray &text, QString *why = nullptr);

} // namespace brxnet
