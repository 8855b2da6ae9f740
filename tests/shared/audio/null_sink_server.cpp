// SPDX-License-Identifier: GPL-3.0-or-later
#include "null_sink_server.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <chrono>
#include <thread>

namespace rivelta::audio::testing {

// Runs a private PulseAudio daemon and tells clients how to reach it. start() fills the temporary
// folder, launches the daemon and polls for its socket; the address, client environment and
// latency query are all derived from that same folder. The daemon is stopped here before the
// members are destroyed, so it is gone when its folder is removed.
NullSinkServer::~NullSinkServer()
{
    m_daemon.stop();
}

QString NullSinkServer::serverAddress() const
{
    return QStringLiteral("unix:") + m_dir.filePath(QStringLiteral("native"));
}

QStringList NullSinkServer::clientEnvironment() const
{
    return {QStringLiteral("PULSE_SERVER=") + serverAddress(),
            QStringLiteral("PULSE_CLIENTCONFIG=") + m_dir.filePath(QStringLiteral("client.conf")),
            QStringLiteral("PULSE_SINK=") + QLatin1String(kSinkName)};
}

void NullSinkServer::useForThisProcess() const
{
    // This changes the environment of the whole process, so it has to come before its PulseAudio
    // clients read these variables.
    for (const QString &entry : clientEnvironment())
        qputenv(entry.section(u'=', 0, 0).toUtf8().constData(), entry.section(u'=', 1).toUtf8());
}

bool NullSinkServer::start()
{
    // The comma expression stores the reason and then returns false, a form used for the failures
    // below too.
    if (!m_dir.isValid())
        return m_problem = QStringLiteral("no temporary folder"), false;
    const QString program = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
    if (program.isEmpty())
        return m_problem = QStringLiteral("pulseaudio is not installed (scripts/setup.sh test)"), false;
    QDir(m_dir.path()).mkpath(QStringLiteral("run"));
    QDir(m_dir.path()).mkpath(QStringLiteral("home"));
    QFile conf(m_dir.filePath(QStringLiteral("client.conf")));
    if (!conf.open(QIODevice::WriteOnly) || conf.write("autospawn = no\n") < 0)
        return m_problem = QStringLiteral("cannot write the client set-up"), false;
    conf.close();

    const QString socket = m_dir.filePath(QStringLiteral("native"));
    // With -n the default start-up script is not run, so the modules named here are the ones
    // loaded. Staying in the foreground keeps the spawned process id that of the server, and the
    // idle time of -1 keeps it up between clients.
    const QStringList args{
        QStringLiteral("-n"), QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
        QStringLiteral("--use-pid-file=no"), QStringLiteral("--log-target=stderr"),
        // Without rewinds the null sink's latency is at most 50 ms, as a
        // sound card's is to a new stream. With them it renders 2 s ahead
        // while idle and takes a new stream's data only at its next 2 s
        // block: the first 110 ms of a song play, then 1.8 s of silence.
        QStringLiteral("--load=module-null-sink sink_name=%1 norewinds=1").arg(QLatin1String(kSinkName)),
        QStringLiteral("--load=module-native-protocol-unix auth-anonymous=1 socket=%1").arg(socket)};
    // Runtime, home and configuration folders all point into the temporary folder, which keeps the
    // user's own PulseAudio settings and sockets out of the run.
    const QStringList env{QStringLiteral("XDG_RUNTIME_DIR=") + m_dir.filePath(QStringLiteral("run")),
                          QStringLiteral("HOME=") + m_dir.filePath(QStringLiteral("home")),
                          QStringLiteral("XDG_CONFIG_HOME=") + m_dir.filePath(QStringLiteral("home/.config"))};
    const QString log = m_dir.filePath(QStringLiteral("pulseaudio.log"));
    if (!m_daemon.start(program, args, env, log, false))
        return m_problem = QStringLiteral("pulseaudio did not start"), false;
    // Ready once the socket is there: the sink was loaded before it.
    for (int i = 0; i < 1000 && !QFile::exists(socket); ++i) {
        // A daemon that has exited will never make the socket, so the wait of about 10 s (1000
        // times 10 ms) is cut short.
        if (!m_daemon.running())
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!QFile::exists(socket)) {
        QFile f(log);
        f.open(QIODevice::ReadOnly);
        // Only the last 2000 bytes of the log are quoted, where the reason for the failure is
        // likeliest to be.
        m_problem = QStringLiteral("pulseaudio did not come up: ") + QString::fromUtf8(f.readAll().right(2000));
        return false;
    }
    return true;
}

qint64 NullSinkServer::configuredLatencyUs() const
{
    QProcess pactl;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString &entry : clientEnvironment())
        env.insert(entry.section(u'=', 0, 0), entry.section(u'=', 1));
    pactl.setProcessEnvironment(env);
    pactl.start(QStringLiteral("pactl"), {QStringLiteral("list"), QStringLiteral("sinks")});
    // This also covers a pactl that could not be started, not just one that took over 10 s.
    if (!pactl.waitForFinished(10000))
        return -1;
    // The first match is enough, as the server has a single sink. For "configured 1000 usec" the
    // result is 1000.
    const QRegularExpression re(QStringLiteral("configured (\\d+) usec"));
    const QRegularExpressionMatch m = re.match(QString::fromUtf8(pactl.readAllStandardOutput()));
    return m.hasMatch() ? m.captured(1).toLongLong() : -1;
}

} // namespace rivelta::audio::testing
