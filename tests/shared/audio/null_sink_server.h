// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A PulseAudio server of the test's own: started in a temporary folder (its
// own runtime folder and home), with one null sink as its only sink and a
// socket that only this folder holds. Sound played to it reaches no device;
// its monitor source gives back what the sink played.
#include "child_process.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace rivelta::audio::testing {

class NullSinkServer
{
public:
    static constexpr const char *kSinkName = "rivelta_test";

    NullSinkServer() = default;
    ~NullSinkServer();

    // Starts the server and waits until its socket takes clients; false,
    // with problem(), when it did not come up.
    bool start();
    QString problem() const { return m_problem; }

    // "unix:/tmp/.../native"
    QString serverAddress() const;
    QString monitorName() const { return QLatin1String(kSinkName) + QLatin1String(".monitor"); }
    // What a client needs to reach this server and no other: the address
    // and a client set-up that never starts a server of its own.
    QStringList clientEnvironment() const;
    // Sends this process's own PulseAudio clients (GStreamer's) to it.
    void useForThisProcess() const;
    // The latency the sink runs with now (pactl's "configured"), in us.
    qint64 configuredLatencyUs() const;

private:
    QTemporaryDir m_dir;
    ChildProcess m_daemon;
    QString m_problem;
};

} // namespace rivelta::audio::testing
