#pragma once

#include "api/SingleInstance.h"

#include <QObject>
#include <QSocketNotifier>
#include <QString>

#include <memory>

namespace qr::os {

class SocketAddress;

// The single-instance check on a local socket in the per-user instance folder (InstanceFolder.h),
// named from the window title. Links Qt Network. The holder answers only peers of its own user, a
// few at a time, each within a short deadline, and keeps listening whatever its peers do: a peer
// that stays silent, a flood of them or a full descriptor table never takes the socket away.
// Ending, the holder removes its socket, and the folder when that leaves it empty.
class LocalSocketInstance : public SingleInstance {
  public:
    LocalSocketInstance() = default;
    LocalSocketInstance(const LocalSocketInstance&) = delete;
    LocalSocketInstance& operator=(const LocalSocketInstance&) = delete;
    ~LocalSocketInstance() override;

    bool claim(const std::string& windowTitle, std::function<void()> raiseWindow) override;

  private:
    bool claimLocked(const QString& path, const SocketAddress& address, std::function<void()> raiseWindow);
    void listen(const QString& shortPath);
    void acceptWaiting();
    void answer(int peerDescriptor);

    QString path_;
    int listener_ = -1;
    // Kept open so that a full descriptor table can still take a waiting peer off the queue.
    int spare_ = -1;
    std::unique_ptr<QSocketNotifier> waiting_;
    // Parent of the peers being answered.
    QObject peers_;
    std::function<void()> raiseWindow_;
};

} // namespace qr::os
