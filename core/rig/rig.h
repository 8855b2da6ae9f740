// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A rig: the lamps of the channels, laid out on a picture of the place they
// light (a house, a garden), so that a pattern can be judged on screen. The
// rig belongs to the place, not to a pattern: many patterns play on one rig.
#include "channels.h"

#include <QJsonObject>
#include <QString>

#include <cstdint>
#include <vector>

namespace rivelta {

enum class LampShape {
    Dot,    // a round lamp at x, y
    Bar,    // a straight tube from x, y to x2, y2
    String, // count small lamps spread along the line from x, y to x2, y2
};

inline constexpr double kDefaultLampSize = 0.04;
inline constexpr double kMaxLampSize = 0.5;
inline constexpr int kDefaultStringCount = 10;
inline constexpr int kMinStringCount = 2;
inline constexpr int kMaxStringCount = 200;
inline constexpr uint32_t kDefaultLampColour = 0xFFD080; // warm white
inline constexpr int kMaxLampNameLength = 80;

struct RigLamp
{
    int channel = 1; // 1..kChannels
    QString name;
    // Where the lamp stands, as fractions 0..1 of the picture's width and
    // height from its top left corner.
    double x = 0.5;
    double y = 0.5;
    // The other end of a bar or a string; a dot keeps one it was given, so
    // that turning it back into a bar restores the line.
    bool hasEnd = false;
    double x2 = 0.5;
    double y2 = 0.5;
    uint32_t colour = kDefaultLampColour; // 0xRRGGBB
    LampShape shape = LampShape::Dot;
    // The dot's diameter, the bar's thickness, each small lamp's diameter of
    // a string: a fraction of the picture's shorter side, so that a dot
    // stays round however the picture is shaped.
    double size = kDefaultLampSize;
    int count = kDefaultStringCount; // small lamps of a string
    // Keys this version does not know, kept as they were for the next save.
    QJsonObject unknown;

    bool operator==(const RigLamp &) const = default;
};

struct Rig
{
    // Absolute once read, empty for none (a plain dark background).
    QString picturePath;
    // At most one lamp per channel, in the order of the file.
    std::vector<RigLamp> lamps;
    QJsonObject unknown;

    bool operator==(const Rig &) const = default;

    // The lamp of channel c, or null when the rig has none.
    const RigLamp *lampOfChannel(int c) const;
    // The lamp's name, or empty when channel c has no lamp or no name.
    QString channelName(int c) const;
};

// "dot", "bar", "string"; the shape of such a name, or false when it is none.
QString lampShapeName(LampShape shape);
bool lampShapeFromName(const QString &name, LampShape &shape);

// "#RRGGBB" of 0xRRGGBB; the colour of such a text (either case), or false.
QString lampColourName(uint32_t rgb);
bool lampColourFromName(const QString &name, uint32_t &rgb);

} // namespace rivelta
