#pragma once

#include "api/SingleInstance.h"

#include <QLocalServer>

#include <memory>

namespace qr::os {

// The single-instance check on a local socket in the per-user instance folder (InstanceFolder.h),
// named from the window title. Links Qt Network. The holder answers only peers of its own user.
class LocalSocketInstance : public SingleInstance {
  public:
    bool claim(const std::string& windowTitle, std::function<void()> raiseWindow) override;

  private:
    void answer(QLocalSocket* peer);

    std::unique_ptr<QLocalServer> server_;
    std::function<void()> raiseWindow_;
};

} // namespace qr::os
