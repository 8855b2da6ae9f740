// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Settings kept in one file per user, for systems without a registry. Every
// read looks at the file afresh and every write replaces it whole (written
// beside it, then renamed over it), so two running copies see each other's
// values as they would in the registry, and a crash or a full disk never
// leaves a half-written file.
#include "settings_backend.h"
#include "settings_file_format.h"

namespace rivelta {

class SettingsFileBackend : public SettingsBackend
{
public:
    explicit SettingsFileBackend(QString filePath);

    // $XDG_CONFIG_HOME/Rivelta/settings.conf, ~/.config when the variable
    // is unset, empty or not an absolute path.
    static QString defaultFilePath();
    const QString &filePath() const { return m_path; }

    bool openKey(const QString &path, bool createIfMissing) override;
    void closeKey() override;
    SettingsRead read(const QString &name) override;
    bool write(const QString &name, const SettingsValue &value) override;
    // The folder of the file; the system's reason why a new file cannot be
    // made in it (it is made first when missing), or why the file may not be
    // replaced.
    QString place() const override;
    QString writeProblem() const override;

private:
    enum class Load { Ok, NoFile, Damaged, Unreadable };
    Load load(SettingsDocument &doc) const;
    bool save(const SettingsDocument &doc) const;
    bool keepDamagedFile() const;

    QString m_path;
    QString m_key;
};

} // namespace rivelta
