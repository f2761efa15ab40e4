#include "framework/security/PasswordHash.h"
#include "framework/Error.h"
#include <sodium.h>

namespace fw::security {
namespace {

void initialiseOnce()
{
    static const bool ready = sodium_init() >= 0;
    if (!ready) throw Error(QStringLiteral("A biblioteca de criptografia não pôde ser iniciada."));
}

}  // namespace

QString hashPassword(const QString& password)
{
    static_assert(crypto_pwhash_STRBYTES <= kPasswordHashLength);
    initialiseOnce();
    const QByteArray bytes = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, bytes.constData(), static_cast<unsigned long long>(bytes.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw Error(QStringLiteral("Memória insuficiente para proteger a senha."));
    return QString::fromLatin1(out);
}

bool verifyPassword(const QString& hash, const QString& password)
{
    if (!isPasswordHash(hash)) return false;
    initialiseOnce();
    const QByteArray stored = hash.toLatin1();
    const QByteArray bytes = password.toUtf8();
    return crypto_pwhash_str_verify(stored.constData(), bytes.constData(),
                                    static_cast<unsigned long long>(bytes.size())) == 0;
}

bool isPasswordHash(const QString& stored)
{
    return stored.startsWith(QLatin1String(crypto_pwhash_argon2id_STRPREFIX)) && stored.size() < crypto_pwhash_STRBYTES;
}

}  // namespace fw::security
