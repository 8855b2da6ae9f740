// SPDX-License-Identifier: GPL-3.0-or-later
#include "password_hash.h"

#include "random_bytes.h"

#include <QStringList>

#include <openssl/crypto.h>
#include <openssl/evp.h>

namespace rivelta::web {

namespace {

// Turns a password into a salted text that describes itself, and checks a password against such a
// text. hashPassword() draws a salt, derives a key and joins the four fields; passwordMatches()
// takes them apart with split() and derives again with the stored salt and count. The helpers
// report failure as an empty array or false, and both end in no match.
const QString kScheme = QStringLiteral("pbkdf2-sha256");
constexpr int kSaltBytes = 16;
constexpr int kHashBytes = 32;
// Bounds on what a stored form may ask, so that a damaged setting cannot
// make a login run for hours.
constexpr int kMinIterations = 1'000;
constexpr int kMaxIterations = 10'000'000;

QByteArray derive(const QByteArray &password, const QByteArray &salt, int iterations)
{
    QByteArray key(kHashBytes, Qt::Uninitialized);
    const int ok = PKCS5_PBKDF2_HMAC(
        password.constData(), int(password.size()), reinterpret_cast<const unsigned char *>(salt.constData()),
        int(salt.size()), iterations, EVP_sha256(), kHashBytes, reinterpret_cast<unsigned char *>(key.data()));
    return ok == 1 ? key : QByteArray();
}

QByteArray strictBase64(const QString &text)
{
    const auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    return decoded ? *decoded : QByteArray();
}

struct Parts
{
    int iterations = 0;
    QByteArray salt;
    QByteArray hash;
};

bool split(const QString &stored, Parts &parts)
{
    const QStringList fields = stored.split(QLatin1Char('$'));
    // Base64 has no "$", so a well-formed text splits into exactly four fields.
    if (fields.size() != 4 || fields[0] != kScheme)
        return false;
    bool ok = false;
    parts.iterations = fields[1].toInt(&ok);
    if (!ok || parts.iterations < kMinIterations || parts.iterations > kMaxIterations)
        return false;
    parts.salt = strictBase64(fields[2]);
    parts.hash = strictBase64(fields[3]);
    // The size tests also catch bad base64, which strictBase64() turns into an empty array. A
    // longer salt is accepted, but the hash must have the exact length that passwordMatches()
    // compares.
    return parts.salt.size() >= kSaltBytes && parts.hash.size() == kHashBytes;
}

} // namespace

QString hashPassword(const QByteArray &password, int iterations)
{
    const QByteArray salt = randomBytes(kSaltBytes);
    const QByteArray hash = derive(password, salt, iterations);
    return QStringLiteral("%1$%2$%3$%4")
        .arg(kScheme)
        .arg(iterations)
        .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(hash.toBase64()));
}

bool passwordMatches(const QString &stored, const QByteArray &password)
{
    Parts parts;
    if (!split(stored, parts))
        return false;
    const QByteArray hash = derive(password, parts.salt, parts.iterations);
    // The size comes first: derive() gives an empty array on failure, and CRYPTO_memcmp() would
    // read kHashBytes beyond its end.
    return hash.size() == kHashBytes && CRYPTO_memcmp(hash.constData(), parts.hash.constData(), kHashBytes) == 0;
}

bool isPasswordHash(const QString &stored)
{
    Parts parts;
    return split(stored, parts);
}

} // namespace rivelta::web
