// SPDX-License-Identifier: GPL-3.0-or-later
// The web page over a fake player whose row moves on, served on 127.0.0.1
// at a free port, for the browser test: it prints "port N" and serves until
// its standard input closes. With --password PW the page asks for PW first.
#include "fake_player.h"
#include "password_hash.h"
#include "web_api.h"
#include "web_server.h"

#include <QCoreApplication>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <thread>
#include <unistd.h>

using namespace rivelta::web;

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QByteArray password;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--password") == 0)
            password = argv[i + 1];

    FakePlayer player;
    const bool needed = !password.isEmpty();
    WebApi api(player, ServedAddress(QHostAddress(QHostAddress::LocalHost), 0),
               needed ? hashPassword(password, 1000) : QString(), needed);
    WebServer server(api);
    QString error;
    if (!server.start(&error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    std::printf("port %d\n", int(server.port()));
    std::fflush(stdout);

    std::atomic<bool> done{false};
    std::thread steps([&] {
        for (int row = 1; !done; ++row) {
            if (player.status().state == PlayerStatus::State::Playing)
                player.setRow(row);
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
        }
    });
    char buffer[64];
    while (::read(STDIN_FILENO, buffer, sizeof buffer) > 0) {}
    done = true;
    steps.join();
    server.stop();
    return 0;
}
