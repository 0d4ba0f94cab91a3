/*
 * Launches a request's target: web addresses and files that are not executable go to the desktop
 * opener, and executable files are started directly. Every failure comes back as a launch code,
 * not as an exception.
 */
#include "os/DesktopLauncher.h"

#include "os/DesktopOpener.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace qr::os {

namespace {

// A scheme of two letters or more: "https:", "mailto:", "file:". A path never has one here.
bool isWebAddress(const QString& target) {
    const QUrl address(target, QUrl::StrictMode);
    return address.isValid() && address.scheme().size() > 1 && !target.startsWith('/');
}

// The file the target names, or empty when there is none.
QString resolve(const QString& target, const QString& folder) {
    // A relative target is taken against the working folder, or the current folder when none is
    // given. A name with no slash that is not found there is searched for on PATH, so "sh" gives
    // its full path.
    const QString path = QDir(folder.isEmpty() ? QDir::currentPath() : folder).absoluteFilePath(target);
    if (QFileInfo::exists(path))
        return path;
    return target.contains('/') ? QString() : QStandardPaths::findExecutable(target);
}

long start(const QString& program, const std::vector<std::string>& arguments, const QString& folder) {
    QStringList list;
    for (const std::string& argument : arguments)
        list << QString::fromStdString(argument);
    QProcess process;
    process.setProgram(program);
    process.setArguments(list);
    process.setWorkingDirectory(folder);
    // The child is started detached and not waited for; a failed start is reported as
    // SE_ERR_ACCESSDENIED.
    return process.startDetached() ? LAUNCH_SUCCEEDED : SE_ERR_ACCESSDENIED;
}

} // namespace

long DesktopLauncher::launch(const LaunchRequest& request) {
    const QString target = QString::fromStdString(request.target);
    const QString folder = QString::fromStdString(request.workingFolder);
    if (target.isEmpty())
        return SE_ERR_FNF;
    if (!folder.isEmpty() && !QFileInfo(folder).isDir())
        return SE_ERR_PNF;
    if (isWebAddress(target))
        return openWithDesktop(QUrl(target));
    const QString path = resolve(target, folder);
    if (path.isEmpty())
        return SE_ERR_FNF;
    const QFileInfo file(path);
    if (file.isFile() && file.isExecutable())
        return start(path, request.arguments, folder);
    return openWithDesktop(QUrl::fromLocalFile(path));
}

} // namespace qr::os
