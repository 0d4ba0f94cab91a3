#pragma once

#include <QString>

#include <algorithm>

namespace qr::reportrt {

// Overwrites the characters of a text that holds a password, in every copy that shares them, and
// lets it go: only for a text that nothing else still needs.
inline void overwriteSecret(QString& secret) {
    if (secret.data_ptr().isMutable())
        std::fill_n(const_cast<QChar*>(secret.constData()), secret.size(), QChar());
    secret.clear();
}

} // namespace qr::reportrt
