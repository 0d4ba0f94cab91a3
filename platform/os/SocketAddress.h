#pragma once

#include <QString>

namespace qr::os {

// A local socket's address holds at most 107 bytes of path, which a deep runtime folder exceeds.
// Through an open descriptor of its folder every socket has a short path,
// "/proc/self/fd/<n>/<name>", good for binding and connecting while this object lives.
class SocketAddress {
  public:
    // Throws qr::Error INSTANCE_CHECK_FAILED when the folder cannot be opened.
    SocketAddress(const QString& folder, const QString& name);
    SocketAddress(const SocketAddress&) = delete;
    SocketAddress& operator=(const SocketAddress&) = delete;
    ~SocketAddress();

    const QString& shortPath() const { return shortPath_; }

  private:
    int folder_;
    QString shortPath_;
};

} // namespace qr::os
