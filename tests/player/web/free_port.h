// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A port for a real player's page in a test: free on 127.0.0.1 a moment ago.
#include <QHostAddress>
#include <QTcpServer>

namespace rivelta::web::test {

inline quint16 freePort()
{
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost, 0))
        qFatal("no free port");
    return server.serverPort();
}

} // namespace rivelta::web::test
