// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings_store.h"

#include "error.h"
#include "settings_file_backend.h"
#include "settings_registry_backend.h"

namespace rivelta {

namespace {

// Puts typed reads and writes in front of a settings backend and turns their failures into Error
// exceptions that name the value. openKey() has to succeed first: readValue() and writeValue(),
// which the typed methods go through, check m_open before they touch the backend.
[[noreturn]] void fail(const char *format, const QString &name)
{
    throw Error(QString::fromLatin1(format).arg(name));
}

} // namespace

std::unique_ptr<SettingsBackend> makePlatformSettingsBackend()
{
#ifdef _WIN32
    return std::make_unique<SettingsRegistryBackend>();
#else
    return std::make_unique<SettingsFileBackend>(SettingsFileBackend::defaultFilePath());
#endif
}

SettingsStore::SettingsStore() : SettingsStore(makePlatformSettingsBackend()) {}

SettingsStore::SettingsStore(std::unique_ptr<SettingsBackend> backend) : m_backend(std::move(backend)) {}

SettingsStore::~SettingsStore()
{
    closeKey();
}

bool SettingsStore::openKey(const QString &path, bool createIfMissing)
{
    // Closing first means that a failed open leaves no key open, rather than the earlier one.
    closeKey();
    m_open = m_backend->openKey(path, createIfMissing);
    return m_open;
}

void SettingsStore::closeKey()
{
    // The flag keeps the backend from a second close when the destructor runs after an explicit
    // closeKey().
    if (m_open)
        m_backend->closeKey();
    m_open = false;
}

SettingsRead SettingsStore::readValue(const QString &name)
{
    if (!m_open)
        return {};
    return m_backend->read(name);
}

int32_t SettingsStore::readInteger(const QString &name)
{
    const SettingsRead r = readValue(name);
    // Size is tested before type, so a text of more than 4 bytes gives this message, not the one
    // about its type.
    if (r.status != SettingsRead::Status::Found || r.value.dataSize > 4)
        fail("Failed to get data for '%1'", name);
    if (r.value.type != SettingsValue::Type::Integer)
        fail("Invalid data type for '%1'", name);
    return r.value.integer;
}

QString SettingsStore::readText(const QString &name)
{
    const SettingsRead r = readValue(name);
    if (r.status == SettingsRead::Status::Missing)
        return QString();
    if (r.status == SettingsRead::Status::Failed)
        fail("Failed to get data for '%1'", name);
    if (r.value.type != SettingsValue::Type::Text)
        fail("Invalid data type for '%1'", name);
    const qsizetype nul = r.value.text.indexOf(QChar(u'\0'));
    return nul < 0 ? r.value.text : r.value.text.left(nul);
}

void SettingsStore::writeValue(const QString &name, const SettingsValue &value)
{
    // With no key open the backend is not called, and the message is the same as for a failed
    // write.
    if (!m_open || !m_backend->write(name, value))
        fail("Failed to set data for '%1'", name);
}

QString SettingsStore::cannotSaveMessage() const
{
    const QString problem = m_backend->writeProblem();
    if (problem.isEmpty())
        return {};
    // Both arguments go into one arg() call, so a "%2" inside the place is not replaced.
    return QStringLiteral("Settings cannot be saved in %1: %2").arg(m_backend->place(), problem);
}

void SettingsStore::writeInteger(const QString &name, int32_t value)
{
    writeValue(name, SettingsValue::ofInteger(value));
}

void SettingsStore::writeText(const QString &name, const QString &value)
{
    writeValue(name, SettingsValue::ofText(value));
}

} // namespace rivelta
