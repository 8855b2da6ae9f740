// SPDX-License-Identifier: GPL-3.0-or-later
#include "olad_sandbox.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QThread>

#include <cerrno>
#include <cstring>
#include <grp.h>
#include <net/if.h>
#include <pwd.h>
#include <sched.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace oladtest {
namespace {

// start() passes olad no port option, so these must stay the ports it opens by default.
constexpr quint16 kRpcPort = 9010;
constexpr quint16 kHttpPort = 9090;

// Every plugin of olad but Dummy: none may open a device or a network.
const char *const kOffPlugins[] = {"artnet",     "dmx4linux", "e131",    "espnet",   "ftdidmx", "gpio",
                                   "karate",     "kinet",     "milinst", "nanoleaf", "opendmx", "openpixelcontrol",
                                   "osc",        "pathport",  "renard",  "sandnet",  "shownet", "spi",
                                   "stageprofi", "uartdmx",   "usbdmx",  "usbserial"};

// A new network namespace starts with lo down, and until it is up nothing can connect to
// 127.0.0.1. The socket carries no traffic; it is only a handle for the ioctl calls.
QString bringLoopbackUp()
{
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return QStringLiteral("socket: %1").arg(strerror(errno));
    ifreq req{};
    std::strncpy(req.ifr_name, "lo", IFNAMSIZ - 1);
    QString error;
    if (ioctl(fd, SIOCGIFFLAGS, &req) != 0)
        error = QStringLiteral("reading the flags of lo: %1").arg(strerror(errno));
    // Setting the flags replaces the whole set, so the ones just read are kept and two are added.
    req.ifr_flags = short(req.ifr_flags | IFF_UP | IFF_RUNNING);
    if (error.isEmpty() && ioctl(fd, SIOCSIFFLAGS, &req) != 0)
        error = QStringLiteral("bringing lo up: %1").arg(strerror(errno));
    close(fd);
    return error;
}

// The namespace must hold nothing but loopback.
QString onlyLoopback()
{
    // The list ends with an entry whose index is 0, and it must be freed with its own function.
    // The error text copies the name before that happens.
    struct if_nameindex *names = if_nameindex();
    if (!names)
        return QStringLiteral("listing interfaces: %1").arg(strerror(errno));
    QString error;
    for (struct if_nameindex *i = names; i->if_index != 0; ++i)
        if (std::strcmp(i->if_name, "lo") != 0)
            error = QStringLiteral("the new namespace holds interface %1").arg(i->if_name);
    if_freenameindex(names);
    return error;
}

// A completed connection within 200 ms is the whole test: nothing is sent, and who answers is not
// checked.
bool portAnswers(quint16 port)
{
    QTcpSocket s;
    s.connectToHost(QStringLiteral("127.0.0.1"), port);
    return s.waitForConnected(200);
}

} // namespace

// The move cannot be undone here: when a step after unshare fails, the process is already in the
// new namespace, perhaps without a working loopback. Callers should treat a returned reason as "no
// network for olad".
QString EnterPrivateNetwork()
{
    if (geteuid() != 0)
        return QStringLiteral("making a network namespace needs root (or CAP_SYS_ADMIN)");
    if (unshare(CLONE_NEWNET) != 0)
        return QStringLiteral("unshare(CLONE_NEWNET) failed: %1").arg(strerror(errno));
    if (QString e = bringLoopbackUp(); !e.isEmpty())
        return e;
    return onlyLoopback();
}

// Only looks things up and prepares the child process. What is missing leaves an empty path or
// m_haveUser false, for unavailableReason() to report.
OladSandbox::OladSandbox()
{
    m_oladPath = QStandardPaths::findExecutable(QStringLiteral("olad"));
    m_patchPath = QStandardPaths::findExecutable(QStringLiteral("ola_patch"));
    if (const passwd *pw = getpwnam("olad")) {
        m_uid = pw->pw_uid;
        m_gid = pw->pw_gid;
        m_haveUser = true;
    }
    m_olad.setProcessChannelMode(QProcess::MergedChannels);
    // Copies, so that the child's code depends on no member of this object.
    const uid_t uid = m_uid;
    const gid_t gid = m_gid;
    // Runs in the child between fork and exec. Groups go first and the user last, because after
    // setuid the process may no longer change its groups. _exit skips the exit handlers inherited
    // from the parent.
    m_olad.setChildProcessModifier([uid, gid] {
        // olad refuses root; it dies with this process, so it is never left behind.
        if (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0)
            _exit(127);
        // Comes after the change of user because Linux clears this setting when the credentials
        // change.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
    });
}

OladSandbox::~OladSandbox()
{
    kill();
}

// start() relies on this check: without an olad user m_uid stays 0, and the child would keep
// running as root.
QString OladSandbox::unavailableReason() const
{
    if (m_oladPath.isEmpty() || m_patchPath.isEmpty())
        return QStringLiteral("olad or ola_patch is not installed (Debian package ola)");
    if (!m_haveUser)
        return QStringLiteral("there is no olad user (the ola package makes it)");
    if (!m_config.isValid())
        return QStringLiteral("no temporary folder for olad's configuration");
    return {};
}

// Files and folder are handed to the olad user because the daemon runs as that user. After the
// first failure the remaining writes are skipped and m_error names the folder.
bool OladSandbox::writeConfig()
{
    QDir dir(m_config.path());
    auto write = [&](const QString &name, const QByteArray &text) {
        QFile f(dir.filePath(name));
        return f.open(QIODevice::WriteOnly) && f.write(text) == text.size()
            && chown(QFile::encodeName(f.fileName()).constData(), m_uid, m_gid) == 0;
    };
    bool ok = write(QStringLiteral("ola-dummy.conf"), "enabled = true\n");
    for (const char *name : kOffPlugins)
        ok = ok && write(QStringLiteral("ola-%1.conf").arg(name), "enabled = false\n");
    // QTemporaryDir opens its folder to the owner alone, so without this olad could not even enter
    // it.
    ok = ok && chown(QFile::encodeName(m_config.path()).constData(), m_uid, m_gid) == 0;
    if (!ok)
        m_error = QStringLiteral("could not write olad's configuration in %1").arg(m_config.path());
    return ok;
}

bool OladSandbox::start()
{
    m_error.clear();
    if (!unavailableReason().isEmpty()) {
        m_error = unavailableReason();
        return false;
    }
    // An olad that already answered would satisfy the wait below and be mistaken for the one
    // started here.
    if (isRunning() || portAnswers(kRpcPort)) {
        m_error = QStringLiteral("an olad already answers on 127.0.0.1:%1").arg(kRpcPort);
        return false;
    }
    if (!writeConfig())
        return false;
    m_olad.start(m_oladPath,
                 {QStringLiteral("--no-register-with-dns-sd"), QStringLiteral("-c"), m_config.path(),
                  QStringLiteral("-l"), QStringLiteral("2")});
    if (!m_olad.waitForStarted(5000)) {
        m_error = QStringLiteral("olad did not start: %1").arg(m_olad.errorString());
        return false;
    }
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 20000) {
        // Ends the wait early when olad has died, and puts its own output into the error.
        if (!isRunning()) {
            m_error = QStringLiteral("olad ended at once:\n%1").arg(QString::fromLocal8Bit(log()));
            return false;
        }
        if (portAnswers(kRpcPort))
            return true;
        QThread::msleep(50);
    }
    m_error = QStringLiteral("olad's RPC port never answered");
    // Leaves no half-started olad, which would make the next start() refuse.
    kill();
    return false;
}

// Waits for the process to end, so that isRunning() is false and start() can be called again
// straight after.
void OladSandbox::kill()
{
    if (m_olad.state() == QProcess::NotRunning)
        return;
    m_olad.kill();
    m_olad.waitForFinished(5000);
}

bool OladSandbox::isRunning() const
{
    return m_olad.state() == QProcess::Running;
}

bool OladSandbox::patchDummy(unsigned universe)
{
    // The RPC port opens before the plugins have started: try for a while.
    QElapsedTimer waited;
    waited.start();
    QString output;
    while (waited.elapsed() < 10000) {
        QProcess patch;
        patch.setProcessChannelMode(QProcess::MergedChannels);
        patch.start(m_patchPath,
                    {QStringLiteral("-d"), QStringLiteral("1"), QStringLiteral("-p"), QStringLiteral("0"),
                     QStringLiteral("-u"), QString::number(universe)});
        // A clean exit of ola_patch is not enough: the web server must also know the universe. The
        // optional is tested for presence, so an empty list of values counts as success.
        if (patch.waitForFinished(5000) && patch.exitStatus() == QProcess::NormalExit && patch.exitCode() == 0
            && dmx(universe))
            return true;
        // Each failed attempt replaces the text, so the error shows the last one.
        output = QString::fromLocal8Bit(patch.readAll());
        QThread::msleep(100);
    }
    m_error = QStringLiteral("ola_patch failed: %1").arg(output);
    return false;
}

// Asks the web server over a plain socket and waits by blocking, so it needs no event loop. No
// value means that the request failed or olad reported an error; an empty list means that olad
// answered with no slots.
std::optional<QList<int>> OladSandbox::dmx(unsigned universe) const
{
    QTcpSocket s;
    s.connectToHost(QStringLiteral("127.0.0.1"), kHttpPort);
    if (!s.waitForConnected(1000))
        return std::nullopt;
    // With HTTP/1.0 the server closes the connection after its reply, which is what ends the
    // reading loop before its 3 seconds are up.
    s.write(QStringLiteral("GET /get_dmx?u=%1 HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n").arg(universe).toLatin1());
    QByteArray reply;
    QElapsedTimer waited;
    waited.start();
    while (s.state() == QAbstractSocket::ConnectedState && waited.elapsed() < 3000) {
        s.waitForReadyRead(100);
        reply += s.readAll();
    }
    // Collects what arrived along with the disconnection, after the last read in the loop.
    reply += s.readAll();
    const qsizetype body = reply.indexOf("\r\n\r\n");
    if (body < 0)
        return std::nullopt;
    // Text that is not valid JSON gives an empty object, which has no "dmx" array and so ends in
    // no value. The 4 skips the blank line's own bytes.
    const QJsonObject json = QJsonDocument::fromJson(reply.mid(body + 4)).object();
    if (!json.value("error").toString().isEmpty() || !json.value("dmx").isArray())
        return std::nullopt;
    QList<int> values;
    for (const QJsonValue &v : json.value("dmx").toArray())
        values.append(v.toInt());
    return values;
}

// readAll() empties the process buffer, so the output is gathered in m_log. It is not cleared by
// start() and therefore spans restarts.
QByteArray OladSandbox::log()
{
    m_log += m_olad.readAll();
    return m_log;
}

} // namespace oladtest
