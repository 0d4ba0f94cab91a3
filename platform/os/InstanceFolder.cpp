#include "os/InstanceFolder.h"

#include "api/Error.h"
#include "api/SingleInstance.h"

#include <QDir>
#include <QFileInfo>
#include <QSysInfo>

#include <cerrno>
#include <cstring>
#include <pwd.h>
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

QString cacheFolder() {
    const QString cache = qEnvironmentVariable("XDG_CACHE_HOME");
    // XDG locations ignore a relative path here.
    if (cache.startsWith('/'))
        return cache;
    QString home = qEnvironmentVariable("HOME");
    if (home.isEmpty())
        if (const passwd* user = getpwuid(geteuid()))
            home = QFile::decodeName(user->pw_dir);
    return home + QStringLiteral("/.cache");
}

// Missing folders on the way are made as the user's own.
void makeFolders(const QString& folder) {
    if (QFileInfo::exists(folder))
        return;
    makeFolders(QFileInfo(folder).path());
    QDir().mkdir(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace

QString instanceFolder() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty())
        return privateFolder(runtime + QStringLiteral("/quillrun"));
    // A name in the shared temporary folder could be taken first by another user; the user's own cache
    // cannot. The host's name keeps apart the machines that share one home.
    const QString folder = cacheFolder() + QStringLiteral("/quillrun");
    makeFolders(folder);
    return privateFolder(folder + QStringLiteral("/instance-") + QSysInfo::machineHostName());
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
