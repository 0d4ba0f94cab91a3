#pragma once

#include <QIODevice>
#include <QString>

#include <functional>

namespace qr::reportrt {

// Writes a file through a temporary file beside it, renamed over the target only once `write`
// has finished; if anything fails the target stays as it was. Missing parent folders are created.
// A target that is a stream (a terminal, a pipe, /dev/stdout) is written in place instead.
// Throws qr::Error 20550 when the file cannot be written; errors thrown by `write` pass through.
void writeFileAtomically(const QString& path, const std::function<void(QIODevice&)>& write);

} // namespace qr::reportrt
