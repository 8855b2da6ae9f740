// SPDX-License-Identifier: GPL-3.0-or-later
#include "network_settings.h"

#include "key_value_text.h"

#include "artnet_packet.h"
#include "frame_gate.h"
#include "sacn_packet.h"

#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QRegularExpression>

namespace brxnet {
namespace {

// Checks the output settings and turns them into key=value text and back. formatSettings() writes
// one line per setting; parseSettings() demands the same keys, converts the values and then runs
// validateSettings(), so a file meets the same rules as the dialog's input. The private helpers
// supply the keywords and the messages that several checks share. A new setting has to be added to
// both the writer and the parser's key lists.
constexpr int kFormatVersion = 1;

// The lookahead limits the whole name to 253 characters, a trailing dot included. "desk-1.local"
// passes; "-desk.local" fails, as a label may not begin or end with a hyphen, and so does any name
// with an underscore.
bool isHostName(const QString &host)
{
    // Letters, digits and hyphens in dot-separated labels of 1 to 63.
    static const QRegularExpression re(QStringLiteral("^(?=.{1,253}$)([A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?)"
                                                      "(\\.[A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?)*\\.?$"));
    return re.match(host).hasMatch();
}

QString checkHost(const NetworkSettings &s)
{
    const QString host = s.host.trimmed();
    if (host.isEmpty())
        return QStringLiteral("Enter the address or name of the receiving controller.");
    QHostAddress address;
    // Literals are tried first, since an IPv4 address would also pass as a host name. Just the
    // general broadcast address is caught below; a subnet's own depends on the local interfaces
    // and is tested when NetworkOutput installs the target.
    if (address.setAddress(host)) {
        if (address.isMulticast())
            return QStringLiteral("%1 is a multicast address; enter the controller's own address%2.")
                .arg(host, s.protocol == Protocol::Sacn ? QStringLiteral(" or choose multicast") : QString());
        if (address.isBroadcast() || address == QHostAddress(QHostAddress::AnyIPv4)
            || address == QHostAddress(QHostAddress::AnyIPv6))
            return QStringLiteral("%1 is not the address of one controller; Art-Net and sACN "
                                  "data are sent to one receiver at a time.")
                .arg(host);
        return {};
    }
    if (!isHostName(host))
        return QStringLiteral("\"%1\" is not a valid host name or address.").arg(host);
    return {};
}

QString frameRateRule()
{
    return QStringLiteral("The maximum frame rate must be from 1 to %1 frames a second, "
                          "or the standard rate.")
        .arg(kMaxFrameRate);
}

// Lets a failing check set the message and return empty in one statement; why may be null.
std::optional<NetworkSettings> refused(QString *why, const QString &reason)
{
    if (why)
        *why = reason;
    return std::nullopt;
}

// parseSettings() compares with these same words, so a change here must be made there too.
QString protocolKey(Protocol p)
{
    return p == Protocol::Sacn ? "sacn" : "artnet";
}
QString valuesKey(ValueMode v)
{
    return v == ValueMode::OnOff ? "onoff" : "levels";
}

// Empty when the text is no number or does not fit an int, so that neither case is read as 0.
std::optional<int> toInt(const QString &text)
{
    bool ok = false;
    const int v = text.toInt(&ok);
    return ok ? std::optional<int>(v) : std::nullopt;
}

} // namespace

NetworkSettings defaultSettings()
{
    // Each call makes a different source id, so the result has to be saved for the id to last.
    NetworkSettings s;
    s.cid = QUuid::createUuid();
    return s;
}

int minUniverse(Protocol p)
{
    return p == Protocol::Sacn ? sacn::kMinUniverse : 0;
}
int maxUniverse(Protocol p)
{
    return p == Protocol::Sacn ? sacn::kMaxUniverse : artnet::kMaxPortAddress;
}

// Returns the first problem found. The host is checked only for unicast and the interface only for
// multicast, so a leftover value in the unused field does not block saving.
QString validateSettings(const NetworkSettings &s)
{
    if (s.universe < minUniverse(s.protocol) || s.universe > maxUniverse(s.protocol)) {
        if (s.protocol == Protocol::Sacn)
            return QStringLiteral("The sACN universe must be from %1 to %2.")
                .arg(sacn::kMinUniverse)
                .arg(sacn::kMaxUniverse);
        return QStringLiteral("The Art-Net Port-Address must be from 0 to %1.").arg(artnet::kMaxPortAddress);
    }
    // The highest start, 481, puts channel 32 in slot 481 + 31 = 512, the last one.
    if (s.startAddress < kMinStartAddress || s.startAddress > kMaxStartAddress)
        return QStringLiteral("The start address must be from %1 to %2, so all %3 channels fit "
                              "in the universe's 512 slots.")
            .arg(kMinStartAddress)
            .arg(kMaxStartAddress)
            .arg(kChannelCount);
    if (s.protocol == Protocol::ArtNet && s.multicast)
        return QStringLiteral("Art-Net data is sent to one node's address only; "
                              "enter the node's address.");
    if (!s.multicast) {
        if (QString e = checkHost(s); !e.isEmpty())
            return e;
    } else if (!s.multicastInterface.isEmpty()) {
        QHostAddress a;
        if (!a.setAddress(s.multicastInterface) || a.protocol() != QAbstractSocket::IPv4Protocol)
            return QStringLiteral("The network interface must be given by its IPv4 address.");
    }
    // 0 passes, as it stands for the standard rate.
    if (s.maxFrameRate < 0 || s.maxFrameRate > kMaxFrameRate)
        return frameRateRule();
    if (s.cid.isNull())
        return QStringLiteral("The source id is missing.");
    return {};
}

QByteArray formatSettings(const NetworkSettings &s)
{
    QString text;
    text += QStringLiteral("# Network (sACN / Art-Net) output settings\n");
    text += QStringLiteral("version=%1\n").arg(kFormatVersion);
    text += QStringLiteral("protocol=%1\n").arg(protocolKey(s.protocol));
    text += QStringLiteral("delivery=%1\n").arg(s.multicast ? "multicast" : "unicast");
    // Trimmed to match parseSettings(), so settings with spaces around the host come back without
    // them.
    text += QStringLiteral("host=%1\n").arg(s.host.trimmed());
    text += QStringLiteral("universe=%1\n").arg(s.universe);
    text += QStringLiteral("start=%1\n").arg(s.startAddress);
    text += QStringLiteral("values=%1\n").arg(valuesKey(s.values));
    text += QStringLiteral("interface=%1\n").arg(s.multicastInterface);
    text += QStringLiteral("cid=%1\n").arg(s.cid.toString(QUuid::WithoutBraces));
    // A rate of 40 gives "maxrate=40" and 0 gives "maxrate=standard"; a literal 0 would be refused
    // on reading.
    text += QStringLiteral("maxrate=%1\n")
                .arg(s.maxFrameRate ? QString::number(s.maxFrameRate) : QStringLiteral("standard"));
    return text.toUtf8();
}

std::optional<NetworkSettings> parseSettings(const QByteArray &bytes, QString *why)
{
    // A key added here makes files without it count as damaged; one that older files may lack
    // belongs in optionalKeys.
    static const QStringList keys = {"version", "protocol", "delivery",  "host", "universe",
                                     "start",   "values",   "interface", "cid"};
    // Files written before the frame rate was a setting lack it: the standard rate.
    static const QStringList optionalKeys = {"maxrate"};
    const QString damaged = QStringLiteral("The settings file is damaged.");
    const auto split = brxplugin::splitKeyValueText(bytes, keys + optionalKeys);
    if (!split)
        return refused(why, damaged);
    QMap<QString, QString> fields = *split;
    qsizetype optionalFound = 0;
    for (const QString &key : optionalKeys)
        optionalFound += fields.contains(key) ? 1 : 0;
    // With maxrate there are 10 fields and 10 - 1 = 9 matches the required keys; without it, 9 - 0
    // does. The count is compared first, because operator[] would insert a missing key.
    if (fields.size() - optionalFound != keys.size() || fields["version"] != QString::number(kFormatVersion))
        return refused(why, damaged);

    NetworkSettings s;
    // The text has no field for this: whatever parses counts as a target the user saved.
    s.configured = true;
    if (fields["protocol"] == "sacn")
        s.protocol = Protocol::Sacn;
    else if (fields["protocol"] == "artnet")
        s.protocol = Protocol::ArtNet;
    else
        return refused(why, damaged);
    if (fields["delivery"] != "unicast" && fields["delivery"] != "multicast")
        return refused(why, damaged);
    s.multicast = fields["delivery"] == "multicast";
    // Written trimmed, so read trimmed: the text must come back the same.
    s.host = fields["host"].trimmed();
    const auto universe = toInt(fields["universe"]);
    const auto start = toInt(fields["start"]);
    // Only the number format is checked here; the ranges are left to validateSettings(), which
    // knows the protocol.
    if (!universe || !start)
        return refused(why, damaged);
    s.universe = *universe;
    s.startAddress = *start;
    if (fields["values"] == "onoff")
        s.values = ValueMode::OnOff;
    else if (fields["values"] == "levels")
        s.values = ValueMode::Levels;
    else
        return refused(why, damaged);
    s.multicastInterface = fields["interface"];
    // Malformed text gives a null id, which validateSettings() refuses.
    s.cid = QUuid::fromString(fields["cid"]);
    // A missing or "standard" rate leaves maxFrameRate at its default of 0.
    if (fields.contains("maxrate") && fields["maxrate"] != "standard") {
        const auto rate = toInt(fields["maxrate"]);
        if (!rate || *rate < 1) // 0 is written "standard"
            return refused(why, frameRateRule());
        s.maxFrameRate = *rate;
    }
    // Runs last because the checks depend on several fields together, such as the universe range
    // on the protocol.
    if (const QString problem = validateSettings(s); !problem.isEmpty())
        return refused(why, problem);
    return s;
}

} // namespace brxnet
