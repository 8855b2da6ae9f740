// SPDX-License-Identifier: GPL-3.0-or-later
#include "user_settings_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace brxplugin {

// Locates, reads and replaces one per-user file. The three functions share no state: the caller
// passes the path on, and a failure comes back as an empty or false result with an optional
// message.
QString userSettingsFilePath(const QString &fileName)
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.config");
#else
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
#endif
    return base + QStringLiteral("/Rivelta/") + fileName;
}

std::optional<QByteArray> readSettingsFile(const QString &path, qint64 maxSize, QString *problem)
{
    if (problem)
        problem->clear();
    QFile file(path);
    if (file.open(QIODevice::ReadOnly) && file.size() <= maxSize) {
        // Asks for one byte past the limit, so a file that grew after the size check is still
        // caught: with maxSize 100, 101 bytes read means refusal.
        QByteArray bytes = file.read(maxSize + 1);
        if (bytes.size() <= maxSize)
            return bytes;
    }
    if (problem && QFileInfo::exists(path))
        *problem = QStringLiteral("The settings file cannot be read.");
    return std::nullopt;
}

bool writeSettingsFile(const QString &path, const QByteArray &bytes, QString *error)
{
    const QString dir = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(dir)) {
        if (error)
            *error = QStringLiteral("Could not create the folder %1.").arg(QDir::toNativeSeparators(dir));
        return false;
    }
    QSaveFile file(path);
    // QSaveFile writes to a temporary file; unless commit() succeeds, it is discarded and the
    // target stays untouched.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) < 0 || !file.commit()) {
        if (error)
            *error = QStringLiteral("Could not save the settings to %1: %2")
                         .arg(QDir::toNativeSeparators(path), file.errorString());
        return false;
    }
    return true;
}

} // namespace brxplugin
