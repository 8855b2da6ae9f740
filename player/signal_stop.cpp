// SPDX-License-Identifier: GPL-3.0-or-later
#include "signal_stop.h"

#include <atomic>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

namespace rivelta {

namespace {

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};
// Delivered by the grace timer when a signal came early in a shutdown that
// began by itself.
constexpr int kGraceSignal = SIGALRM;

// The handlers share these with the output thread: lock-free atomics only.
// g_stopBegan holds a StopBegan packed into one word, 0 for none.
std::atomic<int64_t> g_stopBegan{0};
std::atomic<int> g_received{0};
std::atomic<int> g_deferredSignal{0};
std::atomic<bool> g_shutdownEnded{false};
static_assert(std::atomic<int64_t>::is_always_lock_free && std::atomic<int>::is_always_lock_free
              && std::atomic<bool>::is_always_lock_free);

int g_pipe[2] = {-1, -1};
// A show file's player takes SIGHUP as a reload: one byte into this pipe.
std::atomic<bool> g_hangupReloads{false};
int g_reloadPipe[2] = {-1, -1};
timer_t g_graceTimer{};
bool g_haveGraceTimer = false;

int64_t pack(StopBegan began)
{
    return (began.ns + 1) * 2 + (began.byItself ? 1 : 0);
}

std::optional<StopBegan> unpack(int64_t word)
{
    if (word == 0)
        return std::nullopt;
    return StopBegan{word / 2 - 1, (word & 1) != 0};
}

// clock_gettime may be called in a signal handler; steady_clock promises
// nothing of the kind.
int64_t monotonicNs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// Claims the stop for began; false when another claimed it first (the
// current claim is then in word).
bool claimStop(int64_t &word, StopBegan began)
{
    return g_stopBegan.compare_exchange_strong(word, pack(began));
}

void exitWhenGraceEnds(int signo, const StopBegan &began)
{
    int none = 0;
    if (!g_deferredSignal.compare_exchange_strong(none, signo))
        return; // an earlier signal already waits
    itimerspec when{};
    const int64_t at = began.ns + kShutdownGraceNs;
    when.it_value = timespec{time_t(at / 1'000'000'000), long(at % 1'000'000'000)};
    if (!g_haveGraceTimer || timer_settime(g_graceTimer, TIMER_ABSTIME, &when, nullptr) != 0)
        _exit(128 + signo);
}

void onStopSignal(int signo)
{
    if (signo == SIGHUP && g_hangupReloads) {
        const char byte = 1;
        [[maybe_unused]] const ssize_t r = write(g_reloadPipe[1], &byte, 1);
        return;
    }
    const int64_t now = monotonicNs();
    int64_t word = g_stopBegan.load();
    for (;;) {
        const std::optional<StopBegan> began = unpack(word);
        switch (judgeStopSignal(began, now)) {
        case SignalVerdict::BeginStop:
            if (!claimStop(word, StopBegan{now, false}))
                continue; // the show ended by itself, or another signal won
            g_received = signo;
            {
                const char byte = 1;
                [[maybe_unused]] const ssize_t r = write(g_pipe[1], &byte, 1);
            }
            return;
        case SignalVerdict::SameStop:
            return;
        case SignalVerdict::ExitWhenStuck:
            exitWhenGraceEnds(signo, *began);
            return;
        case SignalVerdict::ExitNow:
            _exit(128 + signo);
        }
    }
}

void onGraceOver(int)
{
    if (!g_shutdownEnded)
        _exit(128 + g_deferredSignal);
}

sigset_t blockedSignalSet()
{
    sigset_t set;
    sigemptyset(&set);
    for (int signo : kStopSignals)
        sigaddset(&set, signo);
    sigaddset(&set, kGraceSignal);
    return set;
}

void install(int signo, void (*handler)(int))
{
    struct sigaction action = {};
    action.sa_handler = handler;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaction(signo, &action, nullptr);
}

} // namespace

SignalVerdict judgeStopSignal(std::optional<StopBegan> began, int64_t nowNs)
{
    if (!began)
        return SignalVerdict::BeginStop;
    if (nowNs - began->ns >= kShutdownGraceNs)
        return SignalVerdict::ExitNow;
    return began->byItself ? SignalVerdict::ExitWhenStuck : SignalVerdict::SameStop;
}

SignalStop::SignalStop()
{
    sigevent event{};
    event.sigev_notify = SIGEV_SIGNAL;
    event.sigev_signo = kGraceSignal;
    g_haveGraceTimer = timer_create(CLOCK_MONOTONIC, &event, &g_graceTimer) == 0;
    if (pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    if (pipe2(g_reloadPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        close(g_pipe[0]);
        close(g_pipe[1]);
        g_pipe[0] = g_pipe[1] = -1;
        return;
    }
    install(kGraceSignal, onGraceOver);
    for (int signo : kStopSignals)
        install(signo, onStopSignal);
    std::signal(SIGPIPE, SIG_IGN);
}

bool SignalStop::isValid() const
{
    return g_pipe[0] >= 0;
}
int SignalStop::stopFd() const
{
    return g_pipe[0];
}
int SignalStop::received()
{
    return g_received;
}
void SignalStop::setHangupReloads()
{
    g_hangupReloads = true;
}

bool SignalStop::takeReload()
{
    char bytes[64];
    bool asked = false;
    while (read(g_reloadPipe[0], bytes, sizeof bytes) > 0)
        asked = true;
    return asked;
}

void SignalStop::blockInThisThread()
{
    const sigset_t set = blockedSignalSet();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

void SignalStop::shutdownBegins()
{
    int64_t none = 0;
    claimStop(none, StopBegan{monotonicNs(), true});
}

void SignalStop::shutdownEnded()
{
    g_shutdownEnded = true;
}

} // namespace rivelta
