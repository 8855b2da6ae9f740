/*
 * Finds parallel ports by walking the folders under a proc root. Each folder name must yield a
 * port number and its base-addr file a 16-bit base; a folder that fails either step is dropped
 * without an error. Both roots are passed in, so nothing here depends on fixed system paths.
 */
#include "parport_proc.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <algorithm>

namespace ParportProc {

std::optional<quint16> parseBaseAddr(const QByteArray &contents)
{
    static const QRegularExpression format(QStringLiteral("^(\\d{1,5})(?:[\\t ]+\\d+)?\\s*$"));
    const QRegularExpressionMatch match = format.match(QString::fromLatin1(contents));
    if (!match.hasMatch())
        return std::nullopt;
    // Five digits at most cannot overflow the conversion, but 65536 to 99999 still match and need
    // the range check. "888\t1912\n" gives 888, which is 0x378.
    const uint base = match.captured(1).toUInt();
    if (base > 0xFFFF)
        return std::nullopt;
    return quint16(base);
}

static std::optional<int> portNumber(const QString &folderName)
{
    // The anchors reject names with anything before or after the number, and four digits always
    // fit an int.
    static const QRegularExpression format(QStringLiteral("^parport(\\d{1,4})$"));
    const QRegularExpressionMatch match = format.match(folderName);
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1).toInt();
}

static std::optional<quint16> readBase(const QString &folder)
{
    QFile file(folder + QStringLiteral("/base-addr"));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // The kernel's file is one short line; anything long is not it.
    return parseBaseAddr(file.read(64));
}

std::vector<Entry> listPorts(const QString &procRoot)
{
    std::vector<Entry> entries;
    const QDir root(procRoot);
    for (const QString &name : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const std::optional<int> number = portNumber(name);
        if (!number)
            continue; // e.g. the kernel's "default" folder
        if (const std::optional<quint16> base = readBase(root.filePath(name)))
            entries.push_back({*number, *base});
    }
    // The folder listing comes sorted by name, which puts parport10 before parport2; sorting by
    // number restores the order.
    std::sort(entries.begin(), entries.end(),
              [](const Entry &a, const Entry &b) { return a.number < b.number; });
    return entries;
}

QString devicePath(const QString &devRoot, int number)
{
    return devRoot + QStringLiteral("/parport") + QString::number(number);
}

} // namespace ParportProc
