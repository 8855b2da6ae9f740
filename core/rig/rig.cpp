// SPDX-License-Identifier: GPL-3.0-or-later
#include "rig.h"

#include <algorithm>
#include <array>

namespace rivelta {
namespace {

// Finds lamps by channel and converts shapes and colours to and from their text. One table serves
// both directions of the shape names, so a shape added there can be both written and read. The
// parsing functions set their output argument only on success, so a caller's default survives a
// refused name.
struct ShapeName
{
    LampShape shape;
    const char *name;
};

constexpr std::array<ShapeName, 3> kShapeNames{{
    {LampShape::Dot, "dot"},
    {LampShape::Bar, "bar"},
    {LampShape::String, "string"},
}};

} // namespace

const RigLamp *Rig::lampOfChannel(int c) const
{
    const auto it = std::find_if(lamps.begin(), lamps.end(), [c](const RigLamp &l) { return l.channel == c; });
    // Points into lamps: adding or removing lamps can leave it dangling.
    return it == lamps.end() ? nullptr : &*it;
}

QString Rig::channelName(int c) const
{
    const RigLamp *lamp = lampOfChannel(c);
    return lamp ? lamp->name : QString();
}

QString lampShapeName(LampShape shape)
{
    for (const ShapeName &s : kShapeNames)
        if (s.shape == shape)
            return QLatin1String(s.name);
    return QString();
}

bool lampShapeFromName(const QString &name, LampShape &shape)
{
    for (const ShapeName &s : kShapeNames) {
        if (name == QLatin1String(s.name)) {
            shape = s.shape;
            return true;
        }
    }
    return false;
}

QString lampColourName(uint32_t rgb)
{
    // The mask keeps the result to six digits and the padding fills them: 0xABCD gives "#00ABCD".
    return QStringLiteral("#%1").arg(rgb & 0xFFFFFFu, 6, 16, QLatin1Char('0')).toUpper();
}

bool lampColourFromName(const QString &name, uint32_t &rgb)
{
    // The length is tested first, so name[0] is not read from an empty text.
    if (name.size() != 7 || name[0] != u'#')
        return false;
    uint32_t value = 0;
    for (qsizetype i = 1; i < name.size(); ++i) {
        const char16_t ch = name[i].unicode();
        int digit = -1;
        if (ch >= u'0' && ch <= u'9')
            digit = ch - u'0';
        else if (ch >= u'a' && ch <= u'f')
            digit = ch - u'a' + 10;
        else if (ch >= u'A' && ch <= u'F')
            digit = ch - u'A' + 10;
        if (digit < 0)
            return false;
        // Each digit moves the earlier ones up four bits: "1A" gives 1 * 16 + 10 = 26.
        value = value * 16 + uint32_t(digit);
    }
    rgb = value;
    return true;
}

} // namespace rivelta
