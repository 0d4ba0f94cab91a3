#pragma once

#include <functional>
#include <string>

namespace qr {

using EnvironmentLookup = std::function<std::string(const char* name)>;

// Whether a window can be shown: a display server is named, or the caller chose a Qt platform
// that needs none (offscreen, for example). Qt aborts where it finds no display, so a desktop
// program asks first and ends with a message instead.
inline bool displayAvailable(const EnvironmentLookup& environment) {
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
