// SPDX-License-Identifier: GPL-3.0-or-later
#include "recovery_copy.h"

#include "ltp_file.h"
#include "state_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>
#include <algorithm>

namespace rivelta {

namespace {

// Keeps a window's pattern on disk under a random stem and finds the stems that no live process
// holds any more. RecoveryCopy takes its lock at the first write, then writes the info file and
// the pattern; findLeftCopies looks for pattern files and wraps each one it can lock in a
// LeftCopy. Both sides go through takeLock, so the lock decides who may handle a copy. infoText
// and originOf are a pair: a key changed in one must change in the other.
constexpr int kDefaultIntervalMs = 30000;

QString recoveryFolder()
{
    return userStateFolder() + QStringLiteral("/recovery");
}

// A lock that a live process holds is never taken; one left by a process
// that is gone is, however old or new it is.
std::unique_ptr<QLockFile> takeLock(const QString &stem)
{
    auto lock = std::make_unique<QLockFile>(stem + QStringLiteral(".lock"));
    // QLockFile would otherwise let age alone make a lock stale, and a window open for long would
    // lose its copy; with 0 only the check for a living owner is left.
    lock->setStaleLockTime(0);
    return lock->tryLock(0) ? std::move(lock) : nullptr;
}

QByteArray infoText(const RecoveryOrigin &o)
{
    const FileStamp &s = o.stamp;
    // Written as hex, so that a newline or "=" in the path cannot break the line format.
    QByteArray text = "path=" + o.filePath.toUtf8().toHex() + "\n";
    if (s.valid) {
        text += "size=" + QByteArray::number(s.size) + "\nmodified=" + QByteArray::number(s.modifiedNs)
            + "\ndevice=" + QByteArray::number(s.device) + "\ninode=" + QByteArray::number(s.inode)
            + "\ntaken=" + QByteArray::number(s.takenNs) + "\nhash=" + s.hash.toHex() + "\n";
    }
    return text;
}

RecoveryOrigin originOf(const QByteArray &text)
{
    RecoveryOrigin o;
    for (const QByteArray &line : text.split('\n')) {
        const qsizetype eq = line.indexOf('=');
        const QByteArray key = line.left(eq), value = line.mid(eq + 1);
        if (key == "path")
            o.filePath = QString::fromUtf8(QByteArray::fromHex(value));
        else if (key == "size")
            o.stamp.size = value.toLongLong(&o.stamp.valid);
        else if (key == "modified")
            o.stamp.modifiedNs = value.toLongLong();
        else if (key == "device")
            o.stamp.device = value.toULongLong();
        else if (key == "inode")
            o.stamp.inode = value.toULongLong();
        else if (key == "taken")
            o.stamp.takenNs = value.toLongLong();
        else if (key == "hash")
            o.stamp.hash = QByteArray::fromHex(value);
    }
    return o;
}

void removeFiles(const QString &stem)
{
    // The pattern goes first, because copies are found by it: a removal cut off in between leaves
    // nothing to offer.
    QFile::remove(stem + QStringLiteral(".LTP"));
    QFile::remove(stem + QStringLiteral(".info"));
}

} // namespace

int recoveryIntervalMs()
{
    bool ok = false;
    const int ms = qEnvironmentVariableIntValue("RIVELTA_RECOVERY_INTERVAL_MS", &ok);
    // An unset variable, a text that is no number, zero and negative values all give the default.
    return ok && ms > 0 ? ms : kDefaultIntervalMs;
}

// --- this window's copy

RecoveryCopy::RecoveryCopy()
    : m_stem(recoveryFolder() + u'/' + QString::number(QRandomGenerator::global()->generate64(), 36))
{}

RecoveryCopy::~RecoveryCopy() = default;

QString RecoveryCopy::patternPath() const
{
    return m_stem + QStringLiteral(".LTP");
}

// Taken before the first copy is written, so that a copy never stands
// without the lock of a live process beside it.
bool RecoveryCopy::lock()
{
    if (m_lock)
        return true;
    // The lock file needs its folder to be there; mkpath also succeeds when it already is.
    if (!QDir().mkpath(recoveryFolder()))
        return false;
    m_lock = takeLock(m_stem);
    return m_lock != nullptr;
}

bool RecoveryCopy::write(const RowStore &rows, const LtpSettings &settings, const RecoveryOrigin &origin)
{
    if (!lock())
        return false;
    // The info is in place before the pattern, so that a first copy cut off between the two is not
    // found without its origin. QSaveFile replaces the file only at commit.
    QSaveFile info(m_stem + QStringLiteral(".info"));
    const QByteArray text = infoText(origin);
    if (!info.open(QIODevice::WriteOnly) || info.write(text) != text.size() || !info.commit())
        return false;
    // saveLtpFile reports failure by throwing; the caller of write gets false instead.
    try {
        saveLtpFile(patternPath(), rows, settings);
    } catch (...) {
        return false;
    }
    m_written = true;
    return true;
}

void RecoveryCopy::remove()
{
    if (!m_written)
        return;
    removeFiles(m_stem);
    // The lock stays held, so a later write goes to the same stem again.
    m_written = false;
}

// --- copies of windows that are gone

LeftCopy::LeftCopy(QString stem, std::unique_ptr<QLockFile> lock) : m_stem(std::move(stem)), m_lock(std::move(lock)) {}

LeftCopy::~LeftCopy() = default;

QString LeftCopy::patternPath() const
{
    return m_stem + QStringLiteral(".LTP");
}

RecoveryOrigin LeftCopy::origin() const
{
    QFile info(m_stem + QStringLiteral(".info"));
    // An info file that cannot be opened gives an empty origin, the same as for a pattern never
    // opened nor saved. At most 65,536 bytes are read.
    return info.open(QIODevice::ReadOnly) ? originOf(info.read(1 << 16)) : RecoveryOrigin{};
}

qint64 LeftCopy::writtenMs() const
{
    return QFileInfo(patternPath()).lastModified().toMSecsSinceEpoch();
}

void LeftCopy::remove()
{
    removeFiles(m_stem);
    m_lock.reset(); // the lock file goes with the lock
}

std::vector<std::unique_ptr<LeftCopy>> findLeftCopies()
{
    std::vector<std::unique_ptr<LeftCopy>> found;
    const QDir folder(recoveryFolder());
    const QStringList patterns = folder.entryList({QStringLiteral("*.LTP")}, QDir::Files);
    for (const QString &name : patterns) {
        // Only the last suffix is cut, which gives back the stem that the lock and info names are
        // built from.
        const QString stem = folder.filePath(QFileInfo(name).completeBaseName());
        // A copy whose lock cannot be had is passed over; otherwise the lock moves into the
        // LeftCopy and is held as long as that lives.
        if (auto lock = takeLock(stem))
            found.push_back(std::make_unique<LeftCopy>(stem, std::move(lock)));
    }
    std::sort(found.begin(), found.end(), [](const auto &a, const auto &b) { return a->writtenMs() > b->writtenMs(); });
    return found;
}

} // namespace rivelta
