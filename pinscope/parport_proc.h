#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <optional>
#include <vector>

// The kernel's list of parallel ports (/proc/sys/dev/parport/parportN), read
// from a root folder that tests replace with a fake tree.
namespace ParportProc {

inline constexpr const char *defaultProcRoot = "/proc/sys/dev/parport";
inline constexpr const char *defaultDevRoot = "/dev";

struct Entry
{
    int number;   // N of parportN
    quint16 base; // I/O base of the data register
    bool operator==(const Entry &) const = default;
};

// The base from the contents of a base-addr file: "base\tecr\n" in decimal.
// Nothing when the first field is not a decimal number that fits 16 bits.
std::optional<quint16> parseBaseAddr(const QByteArray &contents);

// Every parportN folder under procRoot whose base-addr file reads well, by N.
// Folders without a readable, sound base-addr file are left out.
std::vector<Entry> listPorts(const QString &procRoot);

// The device node of port N under devRoot: devRoot/parportN.
QString devicePath(const QString &devRoot, int number);

} // namespace ParportProc
