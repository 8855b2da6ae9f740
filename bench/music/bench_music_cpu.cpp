// SPDX-License-Identifier: GPL-3.0-or-later
// What playing a song costs rivelta-play in CPU: the real program plays the
// same pattern (a step every 100 ms, through BRX_Network to 127.0.0.1) for
// the same time with its song on a PulseAudio null sink of the benchmark's
// own and with --no-audio, in turns, several rounds. For each run: the CPU
// time the player used (user + system, from the kernel's account of the
// child) over its wall time, as a share of one core; then the difference.
#include "click_show.h"
#include "null_sink_server.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace rivelta::audio::testing;

namespace {

struct Usage
{
    double cpuSeconds = 0;
    double wallSeconds = 0;
    int status = -1;
};

// Runs the program to its end and takes its resource use from wait4().
Usage run(const QStringList &args, const QStringList &environment)
{
    std::vector<QByteArray> argBytes;
    for (const QString &a : args)
        argBytes.push_back(a.toLocal8Bit());
    std::vector<QByteArray> envBytes;
    for (const QString &e : environment)
        envBytes.push_back(e.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &a : argBytes)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<char *> envp;
    for (QByteArray &e : envBytes)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    Usage usage;
    rusage used{};
    if (pid < 0 || wait4(pid, &usage.status, 0, &used) != pid)
        return usage;
    usage.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    usage.cpuSeconds = double(used.ru_utime.tv_sec + used.ru_stime.tv_sec)
        + double(used.ru_utime.tv_usec + used.ru_stime.tv_usec) / 1e6;
    return usage;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(5, atoi(argv[1])) : 30;
    const int rounds = argc > 2 ? std::max(1, atoi(argv[2])) : 3;
    NullSinkServer server;
    if (!server.start()) {
        std::fprintf(stderr, "%s\n", qPrintable(server.problem()));
        return 1;
    }
    QTemporaryDir dir;
    ClickTrack track;
    track.length = std::chrono::seconds(seconds + 10); // the show ends by time, not with the song
    const QString config = dir.filePath("config");
    if (!rivelta::bench::writeLoopbackNetworkSettings(config)
        || !rivelta::bench::writeClickShow(dir.path(), track, 0, 100))
        return 1;

    QStringList environment = QProcess::systemEnvironment();
    environment << "XDG_CONFIG_HOME=" + config;
    environment << server.clientEnvironment();
    const QStringList common{RIVELTA_PLAY, dir.filePath("show.LTP"),       "-p", BENCH_NETWORK_PLUGIN,
                             "--for",      QString::number(seconds) + "s", "-q"};
    std::printf("rivelta-play, %d s a run, a step every 100 ms; CPU time over wall time (share of one core)\n",
                seconds);
    std::printf("round  without song  with song (null sink)  difference\n");
    for (int round = 1; round <= rounds; ++round) {
        const Usage quiet = run(common + QStringList{"--no-audio", "--interval", "100"}, environment);
        const Usage song = run(common + QStringList{"--audio-sink", "pulse"}, environment);
        if (quiet.status != 0 || song.status != 0) {
            std::fprintf(stderr, "rivelta-play failed (%d, %d)\n", quiet.status, song.status);
            return 1;
        }
        const double a = 100 * quiet.cpuSeconds / quiet.wallSeconds;
        const double b = 100 * song.cpuSeconds / song.wallSeconds;
        std::printf("%5d  %11.2f %%  %19.2f %%  %+9.2f %%\n", round, a, b, b - a);
    }
    return 0;
}
