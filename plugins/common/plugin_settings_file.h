// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The settings file of one plugin: where it is, how it is read into the
// plugin's settings (the defaults when it is missing or cannot be used) and
// how they are written back. The plugin gives its file name, the largest
// file it would write, and how its settings become text and back.
#include "user_settings_file.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace brxplugin {

template<typename Settings> class PluginSettingsFile
{
public:
    struct Format
    {
        // The settings the text holds, or nothing (then *why, when given,
        // says what is wrong, for the user).
        std::optional<Settings> (*parse)(const QByteArray &text, QString *why);
        QByteArray (*write)(const Settings &settings);
        // What a missing or damaged file gives.
        Settings (*defaults)();
    };

    PluginSettingsFile(QString fileName, qint64 maxSize, Format format)
        : m_fileName(std::move(fileName)), m_maxSize(maxSize), m_format(format)
    {}

    // userSettingsFilePath() of the plugin's file.
    QString path() const { return userSettingsFilePath(m_fileName); }

    // A missing or damaged file gives the defaults. A file that is there but
    // cannot be used sets *problem (when given) to why, for the user; a
    // missing one leaves it empty.
    Settings load(const QString &path, QString *problem = nullptr) const
    {
        QString why;
        std::optional<Settings> settings;
        if (const std::optional<QByteArray> bytes = readSettingsFile(path, m_maxSize, &why))
            settings = m_format.parse(*bytes, &why);
        if (problem)
            *problem = settings ? QString() : why;
        return settings ? *settings : m_format.defaults();
    }

    // Written beside the target and renamed over it only when complete, so
    // a failed write leaves the old file whole. False with a message on
    // failure.
    bool save(const QString &path, const Settings &settings, QString *error) const
    {
        return writeSettingsFile(path, m_format.write(settings), error);
    }

private:
    QString m_fileName;
    qint64 m_maxSize;
    Format m_format;
};

} // namespace brxplugin
