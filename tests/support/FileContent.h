#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

namespace qr::testing {

// The file's bytes, or none when it cannot be read.
inline QByteArray contentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace qr::testing
