#include "os/InstanceFolder.h"

#include "api/Error.h"
#include "api/SingleInstance.h"

#include <QDir>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace qr::os {

namespace {

[[noreturn]] void refuse(const QString& path, const char* reason) {
    throw Error(
        INSTANCE_FOLDER_REFUSED, "Quillrun Instance Check",
        QStringLiteral("\"%1\" %2, so it is not used").arg(path, QString::fromUtf8(reason)).toStdString());
}

QString privateFolder(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    if (mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        refuse(path, std::strerror(errno));
    struct stat status {};
    if (lstat(native.constData(), &status) != 0)
        refuse(path, std::strerror(errno));
    if (!S_ISDIR(status.st_mode))
        refuse(path, "is not a folder");
    if (status.st_uid != geteuid())
        refuse(path, "belongs to another user");
    if ((status.st_mode & 077) != 0 && chmod(native.constData(), 0700) != 0)
        refuse(path, "is open to other users and cannot be made private");
    return path;
}

} // namespace

QString instanceFolder() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty())
        return privateFolder(runtime + QStringLiteral("/quillrun"));
    return privateFolder(QDir::tempPath() + QStringLiteral("/quillrun-%1").arg(geteuid()));
}

bool ownSocketExists(const QString& path) {
    struct stat status {};
    if (lstat(QFile::encodeName(path).constData(), &status) != 0)
        return false;
    if (!S_ISSOCK(status.st_mode))
        refuse(path, "is not a socket");
    if (status.st_uid != geteuid())
        refuse(path, "belongs to another user");
    return true;
}

} // namespace qr::os
