/*
 * Moves bytes from temporary files to a device: writeThroughTemporaryFile and copyFile copy
 * finished files, and SpoolFile buffers output through FileOutput into a temporary file that is
 * then rewound and read or copied. Any failure raises OutputNotWritable with the reason.
 */
#include "reportrt/common/TemporaryOutput.h"

#include "api/Error.h"
#include "api/ReportErrors.h"
#include "reportrt/common/AtomicFile.h"
#include "reportrt/common/RuntimeSource.h"

#include <QFile>
#include <QTemporaryDir>

namespace qr::reportrt {

namespace {
[[noreturn]] void raise(const QString& reason) {
    throw Error(runtime::errors::OutputNotWritable, RuntimeSource, reason.toStdString());
}

[[noreturn]] void raiseUnreadable(const QIODevice& written) {
    raise(QStringLiteral("cannot read the temporary file: %1").arg(written.errorString()));
}

void copyAll(QIODevice& written, QIODevice& out) {
    while (!written.atEnd()) {
        // An empty read before the end means the read failed, not that the file ended.
        const QByteArray chunk = written.read(1 << 16);
        if (chunk.isEmpty())
            raiseUnreadable(written);
        writeAll(out, chunk);
    }
}
} // namespace

void writeThroughTemporaryFile(QIODevice& out, const std::function<void(const QString& path)>& write) {
    // The folder is removed when this goes out of scope, also when `write` or the copy throws.
    const QTemporaryDir folder;
    if (!folder.isValid())
        raise(QStringLiteral("cannot make a temporary folder: %1").arg(folder.errorString()));
    const QString path = folder.filePath(QStringLiteral("output"));
    write(path);
    copyFile(path, out);
}

void copyFile(const QString& path, QIODevice& out) {
    QFile written(path);
    if (!written.open(QIODevice::ReadOnly))
        raiseUnreadable(written);
    copyAll(written, out);
}

SpoolFile::SpoolFile() {
    if (!file_.open())
        raise(QStringLiteral("cannot make a temporary file: %1").arg(file_.errorString()));
}

void SpoolFile::rewind() {
    // Bytes still collected in FileOutput must reach the file before seeking, or reading back
    // would miss them.
    if (!output_.flushPending())
        raiseWriteFailed(output_);
    if (!file_.seek(0))
        raiseUnreadable(file_);
}

void SpoolFile::read(char* into, qint64 size) {
    if (file_.read(into, size) != size)
        raiseUnreadable(file_);
}

void SpoolFile::copyTo(QIODevice& out) {
    rewind();
    copyAll(file_, out);
}

} // namespace qr::reportrt
