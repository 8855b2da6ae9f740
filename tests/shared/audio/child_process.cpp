// SPDX-License-Identifier: GPL-3.0-or-later
#include "child_process.h"

#include <QFile>
#include <QProcessEnvironment>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace rivelta::audio::testing {

// Runs one external program through posix_spawnp and owns what comes of it: the process id and,
// when output is wanted, the read end of a pipe. start() prepares arguments, environment and
// descriptors in the parent, running() polls without blocking, and stop() ends the child, reaps it
// and closes the pipe.
bool ChildProcess::start(const QString &program, const QStringList &args, const QStringList &env,
                         const QString &errFile, bool readOutput)
{
    std::vector<QByteArray> argBytes{QFile::encodeName(program)};
    for (const QString &a : args)
        argBytes.push_back(a.toUtf8());
    // These pointers go into the buffers of argBytes, which must therefore stay alive and
    // unchanged until the spawn call returns.
    std::vector<char *> argv;
    for (QByteArray &a : argBytes)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    // Only the first equals sign splits an entry, so "A=b=c" sets A to "b=c"; a variable inherited
    // under the same name is replaced.
    for (const QString &entry : env)
        e.insert(entry.section(u'=', 0, 0), entry.section(u'=', 1));
    std::vector<QByteArray> envBytes;
    for (const QString &entry : e.toStringList())
        envBytes.push_back(entry.toUtf8());
    std::vector<char *> envp;
    for (QByteArray &a : envBytes)
        envp.push_back(a.data());
    envp.push_back(nullptr);

    int pipeFds[2] = {-1, -1};
    if (readOutput && pipe2(pipeFds, O_CLOEXEC) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (readOutput)
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    else
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    const QByteArray err = QFile::encodeName(errFile);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.constData(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    const int rc = posix_spawnp(&m_pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (readOutput) {
        // The parent has to give up its copy of the write end, or a reader would never see end of
        // file when the child exits.
        close(pipeFds[1]);
        m_out = pipeFds[0];
    }
    if (rc != 0) {
        m_pid = -1;
        return false;
    }
    return true;
}

bool ChildProcess::running() const
{
    return m_pid > 0 && waitpid(m_pid, nullptr, WNOHANG) == 0;
}

void ChildProcess::stop()
{
    if (m_pid > 0) {
        kill(m_pid, SIGTERM);
        for (int i = 0; i < 100 && waitpid(m_pid, nullptr, WNOHANG) == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // If the loop already reaped the child, this call gives -1 rather than 0, and SIGKILL is
        // skipped.
        if (waitpid(m_pid, nullptr, WNOHANG) == 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
        m_pid = -1;
    }
    if (m_out >= 0) {
        close(m_out);
        m_out = -1;
    }
}

} // namespace rivelta::audio::testing
