/*
 * Hashes and checks passwords with libsodium's crypto_pwhash string functions, starting the
 * library before each call.
 */
#include "reportrt/data/PasswordHash.h"

#include "api/Error.h"
#include "api/ReportErrors.h"
#include "reportrt/common/RuntimeSource.h"

#include <sodium.h>

namespace qr::reportrt {

namespace {
void initialiseSodium() {
    // sodium_init returns 0 on the first call and 1 once started, so only a negative result is a
    // failure, and calling it on every use is allowed.
    if (sodium_init() < 0)
        throw Error(runtime::errors::Internal, RuntimeSource, "the password hashing library cannot start");
}
} // namespace

QString hashPassword(const QString& password) {
    initialiseSodium();
    const QByteArray bytes = password.toUtf8();
    char hash[crypto_pwhash_STRBYTES];
    // The output is NUL-terminated ASCII, so fromLatin1 reads it up to the terminator.
    if (crypto_pwhash_str(hash, bytes.constData(), static_cast<unsigned long long>(bytes.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw Error(runtime::errors::Internal, RuntimeSource, "not enough memory to hash the password");
    return QString::fromLatin1(hash);
}

bool passwordMatches(const QString& password, const QString& hash) {
    initialiseSodium();
    const QByteArray stored = hash.toLatin1();
    // Rejects empty text, and text too long to be a libsodium hash string with its terminator,
    // before verifying.
    if (stored.isEmpty() || stored.size() >= crypto_pwhash_STRBYTES)
        return false;
    const QByteArray bytes = password.toUtf8();
    return crypto_pwhash_str_verify(stored.constData(), bytes.constData(),
                                    static_cast<unsigned long long>(bytes.size())) == 0;
}

} // namespace qr::reportrt
