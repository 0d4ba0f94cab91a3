#include "os/LocalSocketInstance.h"

#include "api/Error.h"
#include "os/InstanceFolder.h"

#include <QCryptographicHash>
#include <QLocalSocket>
#include <QLockFile>

#include <sys/socket.h>
#include <unistd.h>

namespace qr::os {

namespace {

constexpr char Source[] = "Quillrun Instance Check";
constexpr char RaiseRequest[] = "raise\n";
constexpr char RaiseAnswer[] = "raised\n";
constexpr qint64 LongestRequest = 64;
constexpr int ConnectWaitMs = 1000;
constexpr int AnswerWaitMs = 3000;
constexpr int LockWaitMs = 5000;

[[noreturn]] void fail(const QString& description) {
    throw Error(INSTANCE_CHECK_FAILED, Source, description.toStdString());
}

// Any title gives a short name that is safe in a path.
QString socketName(const std::string& windowTitle) {
    const QByteArray digest =
        QCryptographicHash::hash(QByteArray::fromStdString(windowTitle), QCryptographicHash::Sha256);
    return QStringLiteral("window-") + QString::fromLatin1(digest.toHex().left(32));
}

// False when nobody listens, which is what a killed holder leaves behind.
bool askHolderToRaise(const QString& path) {
    QLocalSocket holder;
    holder.connectToServer(path);
    if (!holder.waitForConnected(ConnectWaitMs))
        return false;
    holder.write(RaiseRequest);
    holder.waitForBytesWritten(AnswerWaitMs);
    // The holder was asked whether or not it answers in time; a busy window raises itself later.
    holder.waitForReadyRead(AnswerWaitMs);
    return true;
}

bool peerIsThisUser(const QLocalSocket& peer) {
    ucred credentials{};
    socklen_t size = sizeof credentials;
    return getsockopt(static_cast<int>(peer.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &credentials,
                      &size) == 0 &&
           credentials.uid == geteuid();
}

} // namespace

bool LocalSocketInstance::claim(const std::string& windowTitle, std::function<void()> raiseWindow) {
    const QString path = instanceFolder() + '/' + socketName(windowTitle);
    // Two starts at once must not each take the other's socket for a stale one.
    QLockFile lock(path + QStringLiteral(".lock"));
    if (!lock.tryLock(LockWaitMs))
        fail(QStringLiteral("the instance lock \"%1.lock\" cannot be taken").arg(path));
    if (ownSocketExists(path)) {
        if (askHolderToRaise(path))
            return false;
        QLocalServer::removeServer(path);
    }
    auto server = std::make_unique<QLocalServer>();
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(path))
        fail(QStringLiteral("cannot listen on \"%1\": %2").arg(path, server->errorString()));
    QObject::connect(server.get(), &QLocalServer::newConnection, server.get(), [this] {
        while (QLocalSocket* peer = server_->nextPendingConnection())
            answer(peer);
    });
    server_ = std::move(server);
    raiseWindow_ = std::move(raiseWindow);
    return true;
}

void LocalSocketInstance::answer(QLocalSocket* peer) {
    QObject::connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
    if (!peerIsThisUser(*peer)) {
        peer->abort();
        return;
    }
    QObject::connect(peer, &QLocalSocket::readyRead, peer, [this, peer] {
        if (!peer->canReadLine()) {
            if (peer->bytesAvailable() > LongestRequest)
                peer->abort();
            return;
        }
        if (peer->readLine(LongestRequest) == RaiseRequest) {
            raiseWindow_();
            peer->write(RaiseAnswer);
        }
        peer->disconnectFromServer();
    });
}

} // namespace qr::os
