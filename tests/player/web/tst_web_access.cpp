// SPDX-License-Identifier: GPL-3.0-or-later
// The access rules alone: the --web address, which Host headers name the
// served address, the stored password form, and when a refusal is due.
#include "password_hash.h"
#include "served_address.h"
#include "session_tokens.h"
#include "web_api.h"

#include <QTest>

using namespace rivelta::web;

// Checks the access code as plain calls, with no server or socket opened. Qt Test runs a slot once
// per row of the slot that bears the same name plus _data, and the partner fetches the columns by
// name. parseServedAddress yields the object that the host and origin checks run on and that
// webRefusal weighs together with a stored password. A real result of hashPassword is taken apart
// and put together wrongly to make the damaged forms. Session times are handed in as values, so
// nothing here waits for a clock.
class TstWebAccess : public QObject
{
    Q_OBJECT

private slots:
    void webOption_data();
    void webOption();
    void hostHeader_data();
    void hostHeader();
    void passwordRoundTrip();
    void damagedStoredFormsMatchNothing_data();
    void damagedStoredFormsMatchNothing();
    void servingWithoutAPassword_data();
    void servingWithoutAPassword();
    void oldestSessionsGiveWay();
};

void TstWebAccess::webOption_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("display"); // empty: refused
    QTest::newRow("port alone") << "8080"
                                << "127.0.0.1:8080";
    QTest::newRow("every address") << "0.0.0.0:80"
                                   << "0.0.0.0:80";
    QTest::newRow("a LAN address") << "192.168.1.20:8080"
                                   << "192.168.1.20:8080";
    QTest::newRow("IPv6 loopback") << "[::1]:8080"
                                   << "[::1]:8080";
    // 0 and 65536 lie one step outside the usable ports 1 to 65535. A conversion to 16 bits
    // without a range check would turn 65536 into 0.
    QTest::newRow("port 0") << "0"
                            << "";
    QTest::newRow("port too high") << "65536"
                                   << "";
    QTest::newRow("a name") << "localhost:8080"
                            << "";
    // Many parsers read 127.1 as 127.0.0.1. Only the form with four parts is taken here, so an
    // address has one spelling.
    QTest::newRow("short IPv4") << "127.1:8080"
                                << "";
    QTest::newRow("no port") << "127.0.0.1"
                             << "";
    QTest::newRow("empty") << ""
                           << "";
    // Without brackets the port cannot be told from the address: ::1:8080 is itself a valid IPv6
    // address.
    QTest::newRow("IPv6 without brackets") << "::1:8080"
                                           << "";
}

void TstWebAccess::webOption()
{
    QFETCH(QString, text);
    QFETCH(QString, display);
    QString error;
    const std::optional<ServedAddress> served = parseServedAddress(text, &error);
    QCOMPARE(served ? served->display() : QString(), display);
    // The error text must be filled exactly when the address is refused: a silent refusal fails
    // here, and so does an error beside a good result.
    QCOMPARE(error.isEmpty(), !display.isEmpty());
}

void TstWebAccess::hostHeader_data()
{
    QTest::addColumn<QString>("served");
    QTest::addColumn<QByteArray>("host");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("loopback, itself") << "127.0.0.1:8080" << QByteArray("127.0.0.1:8080") << true;
    QTest::newRow("loopback, localhost") << "127.0.0.1:8080" << QByteArray("localhost:8080") << true;
    QTest::newRow("loopback, LOCALHOST") << "127.0.0.1:8080" << QByteArray("LOCALHOST:8080") << true;
    // With DNS rebinding the name resolves to this machine, but the browser still sends the name
    // in Host. That is why the header is checked and not just where the connection arrives.
    QTest::newRow("loopback, a rebinding name") << "127.0.0.1:8080" << QByteArray("evil.example:8080") << false;
    QTest::newRow("loopback, a name ending in localhost")
        << "127.0.0.1:8080" << QByteArray("x.localhost.evil:8080") << false;
    QTest::newRow("loopback, another port") << "127.0.0.1:8080" << QByteArray("127.0.0.1:8081") << false;
    // A Host without a port means port 80 over http, so it does not name a server on 8080. The
    // next row has the same header with port 80 served, and passes.
    QTest::newRow("loopback, no port") << "127.0.0.1:8080" << QByteArray("127.0.0.1") << false;
    QTest::newRow("port 80, none given") << "127.0.0.1:80" << QByteArray("127.0.0.1") << true;
    QTest::newRow("empty") << "127.0.0.1:8080" << QByteArray() << false;
    // Many number parsers accept a leading plus sign, so a port must be held to digits before it
    // is converted.
    QTest::newRow("port with a sign") << "127.0.0.1:8080" << QByteArray("127.0.0.1:+8080") << false;
    QTest::newRow("decimal address") << "127.0.0.1:8080" << QByteArray("2130706433:8080") << false;
    QTest::newRow("LAN, itself") << "192.168.1.20:8080" << QByteArray("192.168.1.20:8080") << true;
    QTest::newRow("LAN, localhost") << "192.168.1.20:8080" << QByteArray("localhost:8080") << false;
    QTest::newRow("LAN, another address") << "192.168.1.20:8080" << QByteArray("192.168.1.21:8080") << false;
    QTest::newRow("LAN, a name") << "192.168.1.20:8080" << QByteArray("showpi.local:8080") << false;
    // When every address is served there is no single one to compare with, so a literal address
    // with the right port passes. A name still does not, as the next row shows.
    QTest::newRow("every address, a literal") << "0.0.0.0:8080" << QByteArray("10.0.0.7:8080") << true;
    QTest::newRow("every address, a name") << "0.0.0.0:8080" << QByteArray("evil.example:8080") << false;
    QTest::newRow("IPv6, itself") << "[::1]:8080" << QByteArray("[::1]:8080") << true;
    // IPv6 addresses are compared by value and not as text, since one address has several
    // spellings.
    QTest::newRow("IPv6, spelt long") << "[::1]:8080" << QByteArray("[0:0:0:0:0:0:0:1]:8080") << true;
    QTest::newRow("IPv6, no brackets") << "[::1]:8080" << QByteArray("::1:8080") << false;
    QTest::newRow("IPv6, unclosed") << "[::1]:8080" << QByteArray("[::1:8080") << false;
}

void TstWebAccess::hostHeader()
{
    QFETCH(QString, served);
    QFETCH(QByteArray, host);
    QFETCH(bool, allowed);
    const std::optional<ServedAddress> address = parseServedAddress(served, nullptr);
    QVERIFY(address);
    QCOMPARE(address->hostAllowed(host), allowed);
    // The origin is built from the same host, so over http both checks must agree in every row,
    // the refused ones included.
    QCOMPARE(address->originAllowed("http://" + host, host), allowed);
    // Only http is served, so an https origin is a different one even where its host and port are
    // right.
    QVERIFY(!address->originAllowed("https://" + host, host));
}

void TstWebAccess::passwordRoundTrip()
{
    const QString stored = hashPassword("lamps on the roof", 1000);
    // The iteration count given to hashPassword is written into the stored form, between the
    // dollar signs.
    QVERIFY(stored.startsWith(QStringLiteral("pbkdf2-sha256$1000$")));
    QVERIFY(!stored.contains(QStringLiteral("lamps")));
    QVERIFY(isPasswordHash(stored));
    QVERIFY(passwordMatches(stored, "lamps on the roof"));
    QVERIFY(!passwordMatches(stored, "lamps on the roo"));
    QVERIFY(!passwordMatches(stored, ""));
    // A fresh salt each time: the same password is stored differently.
    QVERIFY(hashPassword("lamps on the roof", 1000) != stored);
}

void TstWebAccess::damagedStoredFormsMatchNothing_data()
{
    const QString good = hashPassword("x", 1000);
    // The four fields are scheme, iteration count, salt and hash. Most rows below damage one of
    // them and keep the rest valid, so a refusal can be put down to that one field.
    const QStringList parts = good.split(QLatin1Char('$'));
    QTest::addColumn<QString>("stored");
    QTest::newRow("empty") << QString();
    QTest::newRow("the password itself") << QStringLiteral("x");
    QTest::newRow("another scheme") << QString(good).replace(QStringLiteral("sha256"), QStringLiteral("md5"));
    QTest::newRow("too few iterations") << QStringLiteral("%1$10$%2$%3").arg(parts[0], parts[2], parts[3]);
    QTest::newRow("iterations no number") << QStringLiteral("%1$many$%2$%3").arg(parts[0], parts[2], parts[3]);
    // The 20 characters kept still agree with the start of the real hash, so a comparison that
    // stopped at the shorter length would let this row match.
    QTest::newRow("hash cut short") << QStringLiteral("%1$1000$%2$%3").arg(parts[0], parts[2], parts[3].left(20));
    // QByteArray::fromBase64 skips invalid characters by default, which would turn this salt into
    // an empty one instead of an error.
    QTest::newRow("salt no base64") << QStringLiteral("%1$1000$!!!!$%2").arg(parts[0], parts[3]);
    QTest::newRow("a field more") << good + QStringLiteral("$x");
}

void TstWebAccess::damagedStoredFormsMatchNothing()
{
    QFETCH(QString, stored);
    QVERIFY(!isPasswordHash(stored));
    // "x" is the very password behind the damaged forms, so a false here comes from the damage and
    // not from a wrong password.
    QVERIFY(!passwordMatches(stored, "x"));
}

void TstWebAccess::servingWithoutAPassword_data()
{
    QTest::addColumn<QString>("served");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("refusalHas"); // empty: may serve
    const QString good = hashPassword("x", 1000);
    QTest::newRow("loopback, no password") << "127.0.0.1:8080" << QString() << QString();
    QTest::newRow("IPv6 loopback, no password") << "[::1]:8080" << QString() << QString();
    QTest::newRow("LAN, no password") << "192.168.1.20:8080" << QString()
                                      << "set one with 'rivelta-play --set-web-password'";
    QTest::newRow("every address, no password") << "0.0.0.0:8080" << QString() << "can be reached from other machines";
    // A stored text that is not empty but unreadable gets its own refusal. It counts neither as a
    // password nor as none set.
    QTest::newRow("LAN, damaged password") << "192.168.1.20:8080"
                                           << "pbkdf2"
                                           << "damaged";
    QTest::newRow("LAN, a password") << "192.168.1.20:8080" << good << QString();
}

void TstWebAccess::servingWithoutAPassword()
{
    QFETCH(QString, served);
    QFETCH(QString, stored);
    QFETCH(QString, refusalHas);
    // The optional is dereferenced unchecked, so each row must hold an address that parses.
    const QString refusal = webRefusal(*parseServedAddress(served, nullptr), stored);
    QCOMPARE(refusal.isEmpty(), refusalHas.isEmpty());
    // Every string contains the empty string, so for rows that may serve it is the comparison
    // above that decides.
    QVERIFY2(refusal.contains(refusalHas), qPrintable(refusal));
}

void TstWebAccess::oldestSessionsGiveWay()
{
    SessionTokens tokens;
    const WebTime start{std::chrono::hours(1)};
    const QByteArray first = tokens.issue(start);
    // Counting from 1 leaves room for the token already issued: the store is now exactly full, and
    // that first token is the oldest.
    for (int i = 1; i < kMaxSessions; ++i)
        tokens.issue(start + std::chrono::seconds(i));
    // Still valid at five minutes, so its loss below is not a matter of age. Being checked just
    // now does not spare it either.
    QVERIFY(tokens.isValid(first, start + std::chrono::minutes(5)));
    const QByteArray newest = tokens.issue(start + std::chrono::minutes(5));
    QCOMPARE(tokens.count(), kMaxSessions);
    QVERIFY(!tokens.isValid(first, start + std::chrono::minutes(5)));
    QVERIFY(tokens.isValid(newest, start + std::chrono::minutes(5)));
    QVERIFY(!tokens.isValid(QByteArray(), start));
}

// Runs on a QCoreApplication, so no display is needed. The .moc include below is required because
// the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TstWebAccess)
#include "tst_web_access.moc"
