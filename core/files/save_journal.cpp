// SPDX-License-Identifier: GPL-3.0-or-later
#include "save_journal.h"

#include <QFileInfo>

namespace rivelta {

QString putBackNotice(const QStringList &paths)
{
    QStringList names;
    for (const QString &path : paths)
        names << QFileInfo(path).fileName();
    if (names.size() == 1)
        return QStringLiteral("%1 was put back as it was before a save that was cut off").arg(names.first());
    return QStringLiteral("%1 were put back as they were before saves that were cut off")
        .arg(names.join(QStringLiteral(", ")));
}

} // namespace rivelta

#ifdef _WIN32

namespace rivelta {

// Saves on Windows always replace the file whole: no journal is ever kept.
bool rollBackCutSave(const QString &)
{
    return false;
}

QStringList rollBackCutSaves()
{
    return {};
}

} // namespace rivelta

#else

#include "posix_io.h"
#include "save_probe.h"
#include "state_folder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QtEndian>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace rivelta {

namespace {

constexpr char kMagic[8] = {'R', 'V', 'J', 'O', 'U', 'R', 'N', '1'};
constexpr qsizetype kSumOffset = 8 + 8 + 8 + 8 + 4;
constexpr qsizetype kSumSize = 20;
constexpr qsizetype kFixedSize = kSumOffset + kSumSize;
constexpr qsizetype kCopyChunk = 1 << 20;
constexpr auto kSum = QCryptographicHash::Sha1;

struct Header
{
    quint64 device = 0;
    quint64 inode = 0;
    qint64 oldSize = 0;
    QByteArray target;
    qint64 dataOffset() const { return kFixedSize + target.size(); }
};

QByteArray headerBytes(const Header &h)
{
    QByteArray out(kFixedSize, '\0');
    char *p = out.data();
    std::memcpy(p, kMagic, 8);
    qToLittleEndian<quint64>(h.device, p + 8);
    qToLittleEndian<quint64>(h.inode, p + 16);
    qToLittleEndian<quint64>(quint64(h.oldSize), p + 24);
    qToLittleEndian<quint32>(quint32(h.target.size()), p + 32);
    return out + h.target;
}

// Copies size bytes between two files, feeding what passes to sum when
// given; a save's own copy tells the probe how far it got.
bool copyBytes(int from, off_t fromOffset, int to, off_t toOffset, qint64 size, QCryptographicHash *sum = nullptr,
               bool probed = false)
{
    QByteArray buf(qsizetype(std::min<qint64>(size, kCopyChunk)), Qt::Uninitialized);
    qint64 done = 0;
    while (done < size) {
        const qsizetype n = qsizetype(std::min<qint64>(size - done, buf.size()));
        if (!posix::readAllAt(from, buf.data(), n, fromOffset + done)
            || !posix::writeAllAt(to, buf.constData(), n, toOffset + done))
            return false;
        if (sum)
            sum->addData(QByteArrayView(buf.constData(), n));
        done += n;
        if (probed)
            probeSave(SaveStage::JournalWriting, done);
    }
    return true;
}

// Reads and checks a whole journal: false when it is none, or was cut short.
bool readJournal(int fd, Header &h)
{
    struct stat st
    {};
    QByteArray fixed(kFixedSize, Qt::Uninitialized);
    if (::fstat(fd, &st) != 0 || !posix::readAllAt(fd, fixed.data(), kFixedSize, 0)
        || std::memcmp(fixed.constData(), kMagic, 8) != 0)
        return false;
    const char *p = fixed.constData();
    h.device = qFromLittleEndian<quint64>(p + 8);
    h.inode = qFromLittleEndian<quint64>(p + 16);
    h.oldSize = qint64(qFromLittleEndian<quint64>(p + 24));
    const quint32 pathSize = qFromLittleEndian<quint32>(p + 32);
    if (pathSize == 0 || pathSize > PATH_MAX || h.oldSize < 0 || st.st_size != off_t(kFixedSize + pathSize) + h.oldSize)
        return false;
    h.target.resize(pathSize);
    if (!posix::readAllAt(fd, h.target.data(), pathSize, kFixedSize))
        return false;
    QCryptographicHash sum(kSum);
    sum.addData(QByteArrayView(fixed.constData(), kSumOffset));
    sum.addData(h.target);
    QByteArray buf(qsizetype(std::min<qint64>(h.oldSize, kCopyChunk)), Qt::Uninitialized);
    for (qint64 done = 0; done < h.oldSize;) {
        const qsizetype n = qsizetype(std::min<qint64>(h.oldSize - done, buf.size()));
        if (!posix::readAllAt(fd, buf.data(), n, h.dataOffset() + done))
            return false;
        sum.addData(QByteArrayView(buf.constData(), n));
        done += n;
    }
    return sum.result() == fixed.mid(kSumOffset, kSumSize);
}

bool restore(int journal, const Header &h, int target)
{
    return copyBytes(journal, h.dataOffset(), target, 0, h.oldSize) && ::ftruncate(target, off_t(h.oldSize)) == 0
        && ::fsync(target) == 0;
}

QByteArray journalsFolder()
{
    return QFile::encodeName(userStateFolder() + QStringLiteral("/journals"));
}

QByteArray identityName(quint64 device, quint64 inode)
{
    return QByteArray::number(device, 16) + '-' + QByteArray::number(inode, 16);
}

QByteArray besideName(const QByteArray &target)
{
    return posix::folderOf(target) + "/." + posix::nameOf(target) + ".rivelta-journal";
}

void removeFile(const QByteArray &path)
{
    if (!path.isEmpty() && ::unlink(path.constData()) == 0)
        posix::syncFolderOf(path);
}

// A journal is trusted only from someone who could have written the file
// anyway: this user, root, or the file's owner. Anyone else who may put a
// file into a shared folder must not get to choose the file's bytes.
bool trusted(const struct stat &journal, const struct stat *target)
{
    return S_ISREG(journal.st_mode) && (journal.st_mode & 022) == 0
        && (journal.st_uid == ::geteuid() || journal.st_uid == 0 || (target && journal.st_uid == target->st_uid));
}

enum class Outcome { Nothing, PutBack, Left };

// Rolls one journal back into the file it names, when that file is still the
// same file. A journal that is no whole journal, or names a file that is gone
// or replaced since, is removed; one that cannot be applied now stays. The
// file the journal was looked up for, when there is one, is expected.
Outcome rollBack(const QByteArray &journalPath, const QByteArray &linkPath, const struct stat *expected,
                 QString *putBackPath)
{
    const int jfd = ::open(journalPath.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (jfd < 0) {
        if (errno == ENOENT)
            removeFile(linkPath);
        return errno == ENOENT ? Outcome::Nothing : Outcome::Left;
    }
    // A save in progress holds its journal locked: it is not cut off.
    if (::flock(jfd, LOCK_SH | LOCK_NB) != 0) {
        ::close(jfd);
        return Outcome::Left;
    }
    Outcome outcome = Outcome::Left;
    Header h;
    struct stat js
    {};
    const bool whole = ::fstat(jfd, &js) == 0 && S_ISREG(js.st_mode) && readJournal(jfd, h);
    const int tfd = whole ? ::open(h.target.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC) : -1;
    struct stat ts
    {};
    const bool gone = whole && tfd < 0 && (errno == ENOENT || errno == ELOOP);
    const bool same = tfd >= 0 && ::fstat(tfd, &ts) == 0 && S_ISREG(ts.st_mode) && quint64(ts.st_dev) == h.device
        && quint64(ts.st_ino) == h.inode;
    if (same && trusted(js, &ts)) {
        if (restore(jfd, h, tfd)) {
            outcome = Outcome::PutBack;
            if (putBackPath)
                *putBackPath = QFile::decodeName(h.target);
        }
    } else if (!whole || gone || (tfd >= 0 && !same)) {
        // Nothing to apply: a journal from someone trusted is only clutter.
        outcome = trusted(js, expected) ? Outcome::Nothing : Outcome::Left;
    }
    if (tfd >= 0)
        ::close(tfd);
    ::close(jfd);
    if (outcome != Outcome::Left) {
        removeFile(journalPath);
        removeFile(linkPath);
    }
    return outcome;
}

QByteArray linkTarget(const QByteArray &link)
{
    char buf[PATH_MAX];
    const ssize_t n = ::readlink(link.constData(), buf, sizeof buf);
    return n > 0 ? QByteArray(buf, n) : QByteArray();
}

QByteArray resolved(const QByteArray &path)
{
    char buf[PATH_MAX];
    return ::realpath(path.constData(), buf) ? QByteArray(buf) : path;
}

} // namespace

bool rollBackCutSave(const QString &path)
{
    const QByteArray target = resolved(QFile::encodeName(path));
    struct stat st
    {};
    if (::stat(target.constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    const QByteArray stem = journalsFolder() + '/' + identityName(st.st_dev, st.st_ino);
    bool putBack = rollBack(besideName(target), {}, &st, nullptr) == Outcome::PutBack;
    putBack = rollBack(stem + ".journal", {}, &st, nullptr) == Outcome::PutBack || putBack;
    const QByteArray link = stem + ".link";
    const QByteArray linked = linkTarget(link);
    if (!linked.isEmpty())
        putBack = rollBack(linked, link, &st, nullptr) == Outcome::PutBack || putBack;
    return putBack;
}

QStringList rollBackCutSaves()
{
    QStringList putBack;
    const QByteArray folder = journalsFolder();
    const QStringList names = QDir(QFile::decodeName(folder)).entryList(QDir::Files | QDir::System);
    for (const QString &name : names) {
        const QByteArray path = folder + '/' + QFile::encodeName(name);
        QString target;
        Outcome outcome = Outcome::Nothing;
        if (name.endsWith(QLatin1String(".journal")))
            outcome = rollBack(path, {}, nullptr, &target);
        else if (name.endsWith(QLatin1String(".link")))
            outcome = rollBack(linkTarget(path), path, nullptr, &target);
        if (outcome == Outcome::PutBack)
            putBack << target;
    }
    return putBack;
}

// --- the journal of a save in progress

SaveJournal::~SaveJournal()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool SaveJournal::createBeside(const QByteArray &target, const struct stat &st)
{
    m_path = besideName(target);
    m_fd = ::open(m_path.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (m_fd < 0)
        return false;
    ::flock(m_fd, LOCK_EX);
    // Found from a start, or from another of the file's names, through a link.
    const QByteArray folder = journalsFolder();
    if (QDir().mkpath(QFile::decodeName(folder))) {
        m_link = folder + '/' + identityName(st.st_dev, st.st_ino) + ".link";
        ::unlink(m_link.constData());
        if (::symlink(m_path.constData(), m_link.constData()) != 0)
            m_link.clear();
    }
    return true;
}

bool SaveJournal::createInStateFolder(const struct stat &st)
{
    const QByteArray folder = journalsFolder();
    if (!QDir().mkpath(QFile::decodeName(folder)))
        return false;
    m_path = folder + '/' + identityName(st.st_dev, st.st_ino) + ".journal";
    m_fd = ::open(m_path.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (m_fd >= 0)
        ::flock(m_fd, LOCK_EX);
    return m_fd >= 0;
}

bool SaveJournal::keep(int fd, const QByteArray &target, const struct stat &st)
{
    // A journal left by an earlier cut save puts the file right first: its
    // bytes now are no save's, and must not become the ones kept.
    rollBackCutSave(QFile::decodeName(target));
    if (!createBeside(target, st) && !createInStateFolder(st)) {
        m_path.clear();
        return false;
    }
    Header h{quint64(st.st_dev), quint64(st.st_ino), qint64(st.st_size), target};
    m_oldSize = h.oldSize;
    m_dataOffset = h.dataOffset();
    const QByteArray head = headerBytes(h);
    QCryptographicHash sum(kSum);
    sum.addData(QByteArrayView(head.constData(), kSumOffset));
    sum.addData(h.target);
    const bool kept = posix::writeAllAt(m_fd, head.constData(), head.size(), 0)
        && copyBytes(fd, 0, m_fd, off_t(m_dataOffset), m_oldSize, &sum, true)
        && posix::writeAllAt(m_fd, sum.result().constData(), kSumSize, kSumOffset) && ::fsync(m_fd) == 0;
    if (!kept) {
        discard();
        return false;
    }
    posix::syncFolderOf(m_path);
    probeSave(SaveStage::JournalSynced);
    return true;
}

bool SaveJournal::putBack(int fd)
{
    Header h;
    h.oldSize = m_oldSize;
    h.target.resize(m_dataOffset - kFixedSize);
    return m_fd >= 0 && restore(m_fd, h, fd);
}

void SaveJournal::discard()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    removeFile(m_path);
    removeFile(m_link);
    m_path.clear();
    m_link.clear();
}

} // namespace rivelta

#endif
