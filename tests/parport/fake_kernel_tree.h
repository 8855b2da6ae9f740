// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Fake /proc/sys/dev/parport trees in temporary folders, for the library's
// tests and for the programs that read the kernel's port list through it.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QPair>
#include <QString>
#include <QTest>

#include <filesystem>

namespace parport::test {

// Writes a file, making its folder first.
inline void writeFile(const QString &path, const QByteArray &contents)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(contents);
}

// A parportN folder under root for each {N, base-addr text}.
inline void makeProcTree(const QString &root, const QList<QPair<int, QByteArray>> &ports)
{
    for (const auto &[n, text] : ports)
        writeFile(root + QStringLiteral("/parport%1/base-addr").arg(n), text);
}

// /proc/sys/dev/parport as the kernel lays it out under root: parport0 at
// 378h and parport1 at 278h, parport2 without and parport3 with a damaged
// base-addr file, and the kernel's "default" folder.
inline void makeTypicalProcTree(const QString &root)
{
    writeFile(root + "/parport0/base-addr", "888\t1912\n");
    writeFile(root + "/parport0/irq", "7\n");
    writeFile(root + "/parport1/base-addr", "632\t1656\n");
    QDir().mkpath(root + "/parport2");
    writeFile(root + "/parport3/base-addr", "\x01\x02garbage\n");
    writeFile(root + "/default/spintime", "500\n");
}

inline std::filesystem::path toPath(const QString &path)
{
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

} // namespace parport::test
