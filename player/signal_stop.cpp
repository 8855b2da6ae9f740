// SPDX-License-Identifier: GPL-3.0-or-later
#include "signal_stop.h"

#include <csignal>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

namespace rivelta {

namespace {

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

volatile sig_atomic_t g_received = 0;
int g_pipe[2] = {-1, -1};

void onStopSignal(int signo)
{
    if (g_received != 0)
        _exit(128 + signo);
    g_received = signo;
    const char byte = 1;
    [[maybe_unused]] const ssize_t r = write(g_pipe[1], &byte, 1);
}

sigset_t stopSignalSet()
{
    sigset_t set;
    sigemptyset(&set);
    for (int signo : kStopSignals)
        sigaddset(&set, signo);
    return set;
}

} // namespace

SignalStop::SignalStop()
{
    if (pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    struct sigaction action = {};
    action.sa_handler = onStopSignal;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (int signo : kStopSignals)
        sigaction(signo, &action, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
}

SignalStop::~SignalStop()
{
    for (int signo : kStopSignals)
        std::signal(signo, SIG_DFL);
    for (int &fd : g_pipe) {
        if (fd >= 0)
            close(fd);
        fd = -1;
    }
}

bool SignalStop::isValid() const { return g_pipe[0] >= 0; }
int SignalStop::stopFd() const { return g_pipe[0]; }
int SignalStop::received() { return g_received; }

void SignalStop::blockInThisThread()
{
    const sigset_t set = stopSignalSet();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

} // namespace rivelta
