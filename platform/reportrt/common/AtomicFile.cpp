#include "reportrt/common/AtomicFile.h"

#include "api/Error.h"
#include "api/ReportErrors.h"
#include "reportrt/common/RuntimeSource.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace qr::reportrt {

namespace {
[[noreturn]] void raiseNotWritable(const QString& path, const QString& reason) {
    throw Error(runtime::errors::OutputNotWritable, RuntimeSource,
                QStringLiteral("cannot write \"%1\": %2").arg(path, reason).toStdString());
}
} // namespace

void writeFileAtomically(const QString& path, const std::function<void(QIODevice&)>& write) {
    if (path.trimmed().isEmpty())
        raiseNotWritable(path, QStringLiteral("no file name given"));
    const QFileInfo target(path);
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
