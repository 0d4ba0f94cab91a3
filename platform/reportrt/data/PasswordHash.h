#pragma once

#include <QString>

namespace qr::reportrt {

// Salted, deliberately slow password hashes (Argon2id through libsodium), stored as the
// self-describing text libsodium writes ("$argon2id$v=19$m=...,t=...,p=...$salt$hash").
QString hashPassword(const QString& password);
// False for a wrong password and for text that is not such a hash.
bool passwordMatches(const QString& password, const QString& hash);

} // namespace qr::reportrt
