// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The real rivelta-play in a process of its own, with no display in its
// environment, its settings in a folder of the test's and the recorder's
// log in a file of the test's.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

class PlayerProcess
{
public:
    PlayerProcess()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            env.remove(name);
        env.insert("XDG_CONFIG_HOME", configDir());
        env.insert("RIVELTA_RECORDER_LOG", logPath());
        m_process.setProcessEnvironment(env);
        m_process.setProgram(RIVELTA_PLAY);
    }
    ~PlayerProcess()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    QString configDir() const { return m_dir.filePath("config"); }
    QString logPath() const { return m_dir.filePath("recorder.log"); }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }
    QProcess &process() { return m_process; }

    // A pattern file of the given step rows, all channels enabled.
    QString writePattern(const QList<QByteArray> &steps, const QByteArray &settings = "*Start=1\r\n*Stop=99\r\n")
    {
        QByteArray text = QByteArray(32, '1') + "\r\n";
        for (const QByteArray &s : steps)
            text += s.leftJustified(32, '0') + "\r\n";
        text += QByteArray(32, '0') + "\r\n" + settings;
        return writeFile("show.LTP", text);
    }
    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        QFile f(filePath(name));
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(f.fileName()));
        return f.fileName();
    }

    void start(const QStringList &args)
    {
        m_process.setArguments(args);
        m_process.start();
        QVERIFY2(m_process.waitForStarted(5000), qPrintable(m_process.errorString()));
    }
    // Runs to its end; the exit code, or -1 when it did not end by itself.
    int run(const QStringList &args, int timeoutMs = 20000)
    {
        start(args);
        if (!m_process.waitForFinished(timeoutMs) || m_process.exitStatus() != QProcess::NormalExit)
            return -1;
        readOutput();
        return m_process.exitCode();
    }
    void signal(int signo) { ::kill(pid_t(m_process.processId()), signo); }
    void readOutput()
    {
        m_out += m_process.readAllStandardOutput();
        m_err += m_process.readAllStandardError();
    }
    QString out() const { return QString::fromLocal8Bit(m_out); }
    QString err() const { return QString::fromLocal8Bit(m_err); }

    QStringList log() const
    {
        QFile f(logPath());
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromLatin1(f.readAll()).split('\n', Qt::SkipEmptyParts);
    }

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    QByteArray m_out, m_err;
};

inline QString testPlugin(const QString &name)
{
    return QStringLiteral(RIVELTA_TEST_PLUGIN_DIR "/") + name + QStringLiteral(".so");
}
