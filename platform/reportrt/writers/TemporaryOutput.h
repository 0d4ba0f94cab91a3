#pragma once

#include <QIODevice>
#include <QString>

#include <functional>

namespace qr::reportrt {

// For libraries that write only to a named file: `write` fills a file in a private temporary
// folder, whose bytes are then copied to `out`; the folder is removed in every case.
// Throws qr::Error 20550 when the temporary file cannot be made or read.
void writeThroughTemporaryFile(QIODevice& out, const std::function<void(const QString& path)>& write);

// Copies a finished file's bytes to `out`. Throws qr::Error 20550 when it cannot be read.
void copyFile(const QString& path, QIODevice& out);

} // namespace qr::reportrt
