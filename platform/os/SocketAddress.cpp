/*
 * Gives a socket in a folder a short address: the folder is opened as an O_PATH descriptor, its
 * number forms /proc/self/fd/<n>/<name>, and the destructor closes that descriptor, after which
 * the path is no longer valid.
 */
#include "os/SocketAddress.h"

#include "api/Error.h"
#include "api/SingleInstance.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace qr::os {

SocketAddress::SocketAddress(const QString& folder, const QString& name)
    : folder_(::open(QFile::encodeName(folder).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC)) {
    if (folder_ < 0)
        throw Error(INSTANCE_CHECK_FAILED, "Quillrun Instance Check",
                    QStringLiteral("cannot open \"%1\": %2")
                        .arg(folder, QString::fromUtf8(std::strerror(errno)))
                        .toStdString());
    shortPath_ = QStringLiteral("/proc/self/fd/%1/%2").arg(folder_).arg(name);
}

SocketAddress::~SocketAddress() {
    ::close(folder_);
}

} // namespace qr::os
