#include "startup/DisplayCheck.h"

namespace qr {

bool displayAvailable(const EnvironmentLookup& environment) {
    // QT_QPA_PLATFORM may list several platforms ("wayland;xcb"); any usable one will do.
    const std::string platform = environment("QT_QPA_PLATFORM");
    const bool x11 = !environment("DISPLAY").empty();
    const bool wayland = !environment("WAYLAND_DISPLAY").empty();
    const bool namesX11 = platform.find("xcb") != std::string::npos;
    const bool namesWayland = platform.find("wayland") != std::string::npos;
    if (platform.empty())
        return x11 || wayland;
    if (namesX11 || namesWayland)
        return (namesX11 && x11) || (namesWayland && wayland);
    return true;
}

} // namespace qr
