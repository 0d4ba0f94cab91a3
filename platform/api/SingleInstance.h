#pragma once

#include <functional>
#include <string>

namespace qr::os {

// Raised when the per-user folder or socket that carries the check is not safely ours (owned by
// another user, a link, or not what it should be), and when the check cannot be set up at all.
inline constexpr long INSTANCE_FOLDER_REFUSED = 5;
inline constexpr long INSTANCE_CHECK_FAILED = 82;

// Keeps one running instance per user and window title. Needs a running Qt event loop in the
// holding process for later starts to reach it.
class SingleInstance {
  public:
    virtual ~SingleInstance() = default;
    // True when no running instance holds `windowTitle`: from then on this object holds it, and each
    // later start calls `raiseWindow` on this thread. False when another instance holds it: that
    // instance has been asked to restore and raise its window, and has answered or the short wait
    // for its answer has passed; the caller then ends with status 0. A holder that was killed
    // leaves nothing that blocks the next start. Throws qr::Error (INSTANCE_FOLDER_REFUSED,
    // INSTANCE_CHECK_FAILED) when the check cannot be made safely.
    virtual bool claim(const std::string& windowTitle, std::function<void()> raiseWindow) = 0;
};

} // namespace qr::os
