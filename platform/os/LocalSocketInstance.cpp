#include "os/LocalSocketInstance.h"

#include "api/Error.h"
#include "os/InstanceFolder.h"
#include "os/SocketAddress.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QLockFile>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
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
// A later start writes its one line at once; nothing else has business holding a connection.
constexpr int PeerDeadlineMs = 2000;
constexpr int MostPeersAtOnce = 8;
constexpr int PauseAfterAcceptFailureMs = 200;

[[noreturn]] void fail(const QString& description) {
    throw Error(INSTANCE_CHECK_FAILED, Source, description.toStdString());
}

QString systemReason() {
    return QString::fromUtf8(std::strerror(errno));
}

// Any title gives a short name that is safe in a path.
QString socketName(const std::string& windowTitle) {
    const QByteArray digest =
        QCryptographicHash::hash(QByteArray::fromStdString(windowTitle), QCryptographicHash::Sha256);
    return QStringLiteral("window-") + QString::fromLatin1(digest.toHex().left(32));
}

// False when nobody listens, which is what a killed holder leaves behind. A holder too busy to take
// the connection in time still holds the title.
bool askHolderToRaise(const QString& shortPath) {
    QLocalSocket holder;
    holder.connectToServer(shortPath);
    if (!holder.waitForConnected(ConnectWaitMs))
        return holder.error() != QLocalSocket::ConnectionRefusedError &&
               holder.error() != QLocalSocket::ServerNotFoundError;
    holder.write(RaiseRequest);
    holder.waitForBytesWritten(AnswerWaitMs);
    // The holder was asked whether or not it answers in time; a busy window raises itself later.
    holder.waitForReadyRead(AnswerWaitMs);
    return true;
}

bool peerIsThisUser(int descriptor) {
    ucred credentials{};
    socklen_t size = sizeof credentials;
    return getsockopt(descriptor, SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0 &&
           credentials.uid == geteuid();
}

} // namespace

LocalSocketInstance::~LocalSocketInstance() {
    if (listener_ < 0)
        return;
    waiting_.reset();
    ::close(listener_);
    ::unlink(QFile::encodeName(path_).constData());
    if (spare_ >= 0)
        ::close(spare_);
    // Fails, as it should, while another socket or a starting instance's lock lies there.
    ::rmdir(QFile::encodeName(QFileInfo(path_).path()).constData());
}

bool LocalSocketInstance::claim(const std::string& windowTitle, std::function<void()> raiseWindow) {
    // An ending holder removes the folder it leaves empty: a start that found the folder just before
    // that makes it again.
    for (int attempt = 1;; ++attempt) {
        const QString folder = instanceFolder();
        const QString name = socketName(windowTitle);
        const QString path = folder + '/' + name;
        // Two starts at once must not each take the other's socket for a stale one.
        QLockFile lock(path + QStringLiteral(".lock"));
        if (lock.tryLock(LockWaitMs))
            return claimLocked(path, SocketAddress(folder, name), std::move(raiseWindow));
        if (attempt > 1 || QFileInfo::exists(folder))
            fail(QStringLiteral("the instance lock \"%1.lock\" cannot be taken").arg(path));
    }
}

bool LocalSocketInstance::claimLocked(const QString& path, const SocketAddress& address,
                                      std::function<void()> raiseWindow) {
    if (ownSocketExists(path)) {
        if (askHolderToRaise(address.shortPath()))
            return false;
        ::unlink(QFile::encodeName(path).constData());
    }
    path_ = path;
    listen(address.shortPath());
    raiseWindow_ = std::move(raiseWindow);
    return true;
}

void LocalSocketInstance::listen(const QString& shortPath) {
    const QByteArray native = QFile::encodeName(shortPath);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, native.constData(), static_cast<std::size_t>(native.size()));
    listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (listener_ < 0)
        fail(QStringLiteral("cannot make a local socket: %1").arg(systemReason()));
    // The folder is the user's alone already; the socket is too.
    if (::bind(listener_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::chmod(native.constData(), S_IRUSR | S_IWUSR) != 0 || ::listen(listener_, SOMAXCONN) != 0) {
        const QString reason = systemReason();
        ::close(listener_);
        listener_ = -1;
        fail(QStringLiteral("cannot listen on \"%1\": %2").arg(path_, reason));
    }
    spare_ = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    waiting_ = std::make_unique<QSocketNotifier>(listener_, QSocketNotifier::Read);
    QObject::connect(waiting_.get(), &QSocketNotifier::activated, waiting_.get(),
                     [this] { acceptWaiting(); });
}

void LocalSocketInstance::acceptWaiting() {
    while (true) {
        const int peer = ::accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (peer >= 0) {
            answer(peer);
        } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
            return;
        } else if ((errno == EMFILE || errno == ENFILE) && spare_ >= 0) {
            // The spare descriptor makes room to take the peer off the queue and turn it away.
            ::close(spare_);
            const int turnedAway = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (turnedAway >= 0)
                ::close(turnedAway);
            spare_ = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        } else if (errno != EINTR && errno != ECONNABORTED) {
            // Short of memory or descriptors: the peer waits in the queue while the socket rests.
            waiting_->setEnabled(false);
            QTimer::singleShot(PauseAfterAcceptFailureMs, waiting_.get(),
                               [this] { waiting_->setEnabled(true); });
            return;
        }
    }
}

void LocalSocketInstance::answer(int peerDescriptor) {
    if (!peerIsThisUser(peerDescriptor) || peers_.children().size() >= MostPeersAtOnce) {
        ::close(peerDescriptor);
        return;
    }
    auto* peer = new QLocalSocket(&peers_);
    peer->setSocketDescriptor(peerDescriptor);
    QObject::connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
    QTimer::singleShot(PeerDeadlineMs, peer, [peer] {
        peer->abort();
        peer->deleteLater();
    });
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
