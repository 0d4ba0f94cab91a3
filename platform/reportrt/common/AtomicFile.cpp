#include "reportrt/common/AtomicFile.h"

#include "api/Error.h"
#include "api/ReportErrors.h"
#include "reportrt/common/RuntimeSource.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace qr::reportrt {

namespace {
[[noreturn]] void raiseNotWritable(const QString& path, const QString& reason) {
    throw Error(runtime::errors::OutputNotWritable, RuntimeSource,
                QStringLiteral("cannot write \"%1\": %2").arg(path, reason).toStdString());
}
// A terminal, a pipe or an open file of this process (/dev/stdout, /dev/fd/3) cannot be replaced by
// a rename; writing it in place is what the caller asks for.
bool isStream(const QFileInfo& target) {
    const QString path = target.absoluteFilePath();
    return target.exists() && !target.isDir() &&
           (!target.isFile() || path.startsWith(QLatin1String("/dev/")) ||
            path.startsWith(QLatin1String("/proc/")));
}

void writeStream(const QString& path, const std::function<void(QIODevice&)>& write) {
    // Appending keeps what a shell's ">>" already holds; on a pipe or terminal it changes nothing.
    QFile stream(path);
    if (!stream.open(QIODevice::Append))
        raiseNotWritable(path, stream.errorString());
    write(stream);
    if (!stream.flush())
        raiseNotWritable(path, stream.errorString());
}

} // namespace

void writeFileAtomically(const QString& path, const std::function<void(QIODevice&)>& write) {
    if (path.trimmed().isEmpty())
        raiseNotWritable(path, QStringLiteral("no file name given"));
    const QFileInfo target(path);
    if (isStream(target)) {
        writeStream(path, write);
        return;
    }
    if (!QDir().mkpath(target.absolutePath()))
        raiseNotWritable(path, QStringLiteral("cannot create its folder"));
    QSaveFile file(target.absoluteFilePath());
    if (!file.open(QIODevice::WriteOnly))
        raiseNotWritable(path, file.errorString());
    write(file);
    if (!file.commit())
        raiseNotWritable(path, file.errorString());
}

} // namespace qr::reportrt
