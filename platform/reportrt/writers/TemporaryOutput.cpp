/*
 * Lets a writer that needs a file path still stream to a device. The callback fills a file in a
 * fresh temporary folder, and the file is then copied to the output in 64 KiB blocks.
 */
#include "reportrt/writers/TemporaryOutput.h"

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
} // namespace

void writeThroughTemporaryFile(QIODevice& out, const std::function<void(const QString& path)>& write) {
    const QTemporaryDir folder;
    if (!folder.isValid())
        raise(QStringLiteral("cannot make a temporary folder: %1").arg(folder.errorString()));
    // The path is only named here, not created, so write must create the file; otherwise copyFile
    // cannot open it and throws.
    const QString path = folder.filePath(QStringLiteral("output"));
    write(path);
    copyFile(path, out);
}

void copyFile(const QString& path, QIODevice& out) {
    QFile written(path);
    if (!written.open(QIODevice::ReadOnly))
        raise(QStringLiteral("cannot read the temporary file: %1").arg(written.errorString()));
    // The copy goes block by block, so a large file never sits in memory whole.
    while (!written.atEnd())
        writeAll(out, written.read(1 << 16));
}

} // namespace qr::reportrt
