#pragma once

#include "api/SystemVersion.h"

namespace qr::os {

// Settings are per user here, as on the NT family.
class LinuxSystemVersion : public SystemVersion {
  public:
    std::uint32_t platformId() const override { return VER_PLATFORM_WIN32_NT; }
};

} // namespace qr::os
