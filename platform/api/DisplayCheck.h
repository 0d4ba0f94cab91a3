#pragma once

#include <functional>
#include <string>

namespace qr {

using EnvironmentLookup = std::function<std::string(const char* name)>;

enum class WindowPlatform {
    // No display server is named for the platform in use.
    Unavailable,
    // Qt's own choice serves: an X display, the platform the caller named, or one that needs none
    // (offscreen, for example).
    QtChoice,
    // Only a Wayland display is named, and Qt would try X11 unless told: ask for Wayland.
    Wayland,
    // Only a Wayland display is named, and Qt's Wayland plugin is not installed.
    WaylandPluginMissing,
};

// Whether and how a window can be shown. Qt aborts where it finds no display, so a desktop program
// asks first and ends with a message instead.
inline WindowPlatform windowPlatform(const EnvironmentLookup& environment, bool waylandPluginInstalled) {
    // QT_QPA_PLATFORM may list several platforms ("wayland;xcb"); any usable one will do.
    const std::string platform = environment("QT_QPA_PLATFORM");
    const bool x11 = !environment("DISPLAY").empty();
    const bool wayland = !environment("WAYLAND_DISPLAY").empty();
    const bool namesX11 = platform.find("xcb") != std::string::npos;
    const bool namesWayland = platform.find("wayland") != std::string::npos;
    if (platform.empty() && !x11 && wayland)
        return waylandPluginInstalled ? WindowPlatform::Wayland : WindowPlatform::WaylandPluginMissing;
    const bool usable = platform.empty()             ? x11
                        : (namesX11 || namesWayland) ? (namesX11 && x11) || (namesWayland && wayland)
                                                     : true;
    return usable ? WindowPlatform::QtChoice : WindowPlatform::Unavailable;
}

} // namespace qr
