// SPDX-License-Identifier: GPL-3.0-or-later
#include "click_show.h"

#include <QDir>
#include <QFile>

namespace rivelta::bench {
namespace {

// True only when every byte was accepted, so a short write counts as a failure. WriteOnly also
// empties an existing file first.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace

// mkpath runs first because opening a file for writing does not create its folder. It also
// succeeds when the folder is already there.
bool writeLoopbackNetworkSettings(const QString &configHome)
{
    return QDir().mkpath(configHome + QStringLiteral("/Rivelta"))
        && writeFile(configHome + QStringLiteral("/Rivelta/BRX_Network.conf"),
                     "version=1\nprotocol=sacn\ndelivery=unicast\nhost=127.0.0.1\nuniverse=1\nstart=1\n"
                     "values=levels\ninterface=\ncid=01234567-89ab-cdef-0123-456789abcdef\n");
}

bool writeClickShow(const QString &folder, const audio::testing::ClickTrack &track, int offsetMs, int stepLengthMs)
{
    const QDir dir(folder);
    // The pattern's text rows count from 0: row 0 is 32 ones, and row 1 is "09" padded with zeros,
    // so only channel 2 is lit. The first failed write ends the chain, leaving earlier files in
    // place.
    return track.write(dir.filePath(QStringLiteral("clicks.wav")))
        && writeFile(dir.filePath(QStringLiteral("show.LTP")),
                     QByteArray(32, '1') + "\r\n" + QByteArray("09").leftJustified(32, '0') + "\r\n"
                         + QByteArray(32, '0') + "\r\n" + QByteArray(32, '0') + "\r\n*Start=1\r\n*Stop=2\r\n")
        && writeFile(dir.filePath(QStringLiteral("show.rvmusic")),
                     QStringLiteral(R"({"format": "rivelta-music", "version": 1, "audio": "clicks.wav", )"
                                    R"("offsetMs": %1, "stepLengthMs": %2})")
                         .arg(offsetMs)
                         .arg(stepLengthMs)
                         .toUtf8());
}

} // namespace rivelta::bench
