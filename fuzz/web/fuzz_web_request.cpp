// SPDX-License-Identifier: GPL-3.0-or-later
// The web API on arbitrary requests: the bytes are split into the method,
// the path, the headers the API reads and the body, as the server hands
// them over. It must never crash, every refusal must be the JSON error
// form, and nothing but a right password may ever give a token.
#include "fake_player.h"
#include "password_hash.h"
#include "web_api.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cstdint>
#include <cstdlib>

namespace {

using namespace rivelta::web;

// The fields, one per line, the rest is the body: method, path, host,
// origin, fetch site, content type, token.
WebRequest requestOf(const QByteArray &bytes, quint16 port)
{
    QList<QByteArray> fields = bytes.split('\n');
    auto take = [&](int i) { return i < fields.size() ? fields[i] : QByteArray(); };
    WebRequest request;
    request.method = take(0);
    request.path = take(1);
    request.host = take(2).replace("$PORT", QByteArray::number(port));
    request.origin = take(3);
    request.fetchSite = take(4);
    request.contentType = take(5);
    request.token = take(6);
    request.body = fields.size() > 7 ? fields.mid(7).join('\n') : QByteArray();
    request.peer = QStringLiteral("127.0.0.1");
    return request;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QString stored = hashPassword("right", 1000);
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    for (const bool passwordNeeded : {false, true}) {
        FakePlayer player;
        WebApi api(player, ServedAddress(QHostAddress(QHostAddress::LocalHost), 8080), stored, passwordNeeded);
        const WebRequest request = requestOf(bytes, 8080);
        const WebAnswer answer = api.handle(request);
        const WebResponse &response = answer.response;
        if (answer.eventStream)
            continue;
        if (response.status >= 400) {
            const QJsonDocument error = QJsonDocument::fromJson(response.body);
            if (!error.isObject() || !error.object().value(QStringLiteral("error")).isString())
                std::abort();
        }
        const bool tokenGiven = response.body.contains("\"token\"");
        if (tokenGiven && passwordNeeded && !request.body.contains("right"))
            std::abort();
    }
    return 0;
}
