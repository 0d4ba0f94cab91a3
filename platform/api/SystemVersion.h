#pragma once

#include <cstdint>

namespace qr::os {

// The platform family, numbered as the version query has always numbered it.
inline constexpr std::uint32_t VER_PLATFORM_WIN32_WINDOWS = 1;
inline constexpr std::uint32_t VER_PLATFORM_WIN32_NT = 2;

// Tells which family of the operating system the program runs on.
class SystemVersion {
  public:
    virtual ~SystemVersion() = default;
    virtual std::uint32_t platformId() const = 0;
};

} // namespace qr::os
