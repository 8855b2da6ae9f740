#include "settings_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace brxola {
namespace {
// A settings file is a few dozen bytes; anything far larger is not ours.
constexpr qint64 kMaxFileSize = 16 * 1024;
} // namespace

QString SettingsFilePath()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.config");
#else
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
#endif
    return base + QStringLiteral("/Rivelta/BRX_OLA.conf");
}

OlaSettings LoadSettings(const QString &path)
{
    QFile file(path);
    if (file.open(QIODevice::ReadOnly) && file.size() <= kMaxFileSize) {
        if (auto s = ParseSettings(file.read(kMaxFileSize + 1)))
            return *s;
    }
    return OlaSettings{};
}

bool SaveSettings(const QString &path, const OlaSettings &s, QString *error)
{
    const QString dir = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(dir)) {
        if (error)
            *error = QStringLiteral("Could not create the folder %1.").arg(QDir::toNativeSeparators(dir));
        return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(FormatSettings(s)) < 0 || !file.commit()) {
        if (error)
            *error = QStringLiteral("Could not save the settings to %1: %2")
                         .arg(QDir::toNativeSeparators(path), file.errorString());
        return false;
    }
    return true;
}

} // namespace brxola
