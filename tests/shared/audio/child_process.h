// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A program the harness starts and ends itself, by its process id: its
// standard output can be read from a pipe, its standard error goes to a file.
#include <QString>
#include <QStringList>

#include <sys/types.h>

namespace rivelta::audio::testing {

class ChildProcess
{
public:
    ChildProcess() = default;
    ~ChildProcess() { stop(); }
    ChildProcess(const ChildProcess &) = delete;
    ChildProcess &operator=(const ChildProcess &) = delete;

    // env: "NAME=value" entries added to this process's environment.
    bool start(const QString &program, const QStringList &args, const QStringList &env, const QString &errFile,
               bool readOutput);
    // The read end of its standard output (readOutput), else -1.
    int outputFd() const { return m_out; }
    bool running() const;
    // SIGTERM, then SIGKILL after a second; waits for it.
    void stop();

private:
    pid_t m_pid = -1;
    int m_out = -1;
};

} // namespace rivelta::audio::testing
