// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings_file_backend.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <filesystem>
#include <system_error>

namespace rivelta {

SettingsFileBackend::SettingsFileBackend(QString filePath) : m_path(std::move(filePath)) {}

QString SettingsFileBackend::defaultFilePath()
{
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/Rivelta/settings.conf");
}

SettingsFileBackend::Load SettingsFileBackend::load(SettingsDocument &doc) const
{
    QFile file(m_path);
    if (!file.exists())
        return Load::NoFile;
    if (!QFileInfo(m_path).isFile() || !file.open(QIODevice::ReadOnly))
        return Load::Unreadable;
    // One byte more than allowed is enough to know the file is too large.
    const QByteArray bytes = file.read(kMaxSettingsFileSize + 1);
    if (file.error() != QFileDevice::NoError)
        return Load::Unreadable;
    std::optional<SettingsDocument> parsed = parseSettingsFile(bytes);
    if (!parsed)
        return Load::Damaged;
    doc = std::move(*parsed);
    return Load::Ok;
}

bool SettingsFileBackend::save(const SettingsDocument &doc) const
{
    if (!QDir().mkpath(QFileInfo(m_path).absolutePath()))
        return false;
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = serializeSettingsFile(doc);
    if (file.write(bytes) != bytes.size())
        return false; // QSaveFile discards the partial copy; the old file stays
    return file.commit();
}

// A damaged file is about to be replaced: keep it for whoever wants to see
// what went wrong. It is renamed, not copied, so keeping it needs no room on
// a full disk, and an older kept file is replaced only in the same step that
// puts this one in its place. False when it could not be kept: then it must
// not be overwritten either.
bool SettingsFileBackend::keepDamagedFile() const
{
    std::error_code failed;
    std::filesystem::rename(std::filesystem::path(m_path.toStdU16String()),
                            std::filesystem::path((m_path + QStringLiteral(".damaged")).toStdU16String()), failed);
    return !failed;
}

bool SettingsFileBackend::openKey(const QString &path, bool createIfMissing)
{
    SettingsDocument doc;
    switch (load(doc)) {
    case Load::Unreadable:
        return false;
    case Load::Damaged:
        // Reads fail until a write replaces the file.
        break;
    case Load::NoFile:
    case Load::Ok:
        if (!doc.find(path)) {
            if (!createIfMissing)
                return false;
            doc.obtain(path);
            if (!save(doc))
                return false;
        }
        break;
    }
    m_key = path;
    return true;
}

QString SettingsFileBackend::place() const
{
    return QFileInfo(m_path).absolutePath();
}

// Tried the way a write goes: the folder made when missing, a new file made
// beside the settings file.
QString SettingsFileBackend::writeProblem() const
{
    std::error_code failed;
    std::filesystem::create_directories(std::filesystem::path(place().toStdU16String()), failed);
    if (failed)
        return QString::fromStdString(failed.message());
    QFile probe(place() + QStringLiteral("/.settings-probe-%1").arg(QCoreApplication::applicationPid()));
    if (!probe.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return probe.errorString();
    probe.remove();
    const QFileInfo file(m_path);
    if (file.exists() && !file.isWritable())
        return QStringLiteral("%1 may not be written").arg(file.fileName());
    return {};
}

void SettingsFileBackend::closeKey()
{
    m_key.clear();
}

SettingsRead SettingsFileBackend::read(const QString &name)
{
    SettingsDocument doc;
    if (load(doc) != Load::Ok)
        return {};
    const SettingsKey *key = doc.find(m_key);
    if (!key)
        return {};
    const SettingsEntry *entry = key->find(name);
    if (!entry)
        return {SettingsRead::Status::Missing, {}};
    return {SettingsRead::Status::Found, entry->value};
}

bool SettingsFileBackend::write(const QString &name, const SettingsValue &value)
{
    if (value.type == SettingsValue::Type::Other)
        return false;
    SettingsDocument doc;
    switch (load(doc)) {
    case Load::Unreadable:
        return false;
    case Load::Damaged:
        if (!keepDamagedFile())
            return false;
        break;
    case Load::NoFile:
    case Load::Ok:
        break;
    }
    doc.obtain(m_key).set(name, value);
    return save(doc);
}

} // namespace rivelta
