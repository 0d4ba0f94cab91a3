/*
 * Tests windowPlatform, which decides how the window system is chosen from an environment lookup
 * and whether the Wayland plugin is present. DISPLAY or a platform needing no display server
 * leaves the choice to Qt. WAYLAND_DISPLAY alone gives Wayland only when the plugin exists, and a
 * QT_QPA_PLATFORM of xcb with no DISPLAY is unavailable even when Wayland is there.
 */
#include "api/DisplayCheck.h"

#include <gtest/gtest.h>

#include <map>

namespace qr {
namespace {

TEST(DisplayCheck, NeedsADisplayServerUnlessAPlatformWithoutOneIsChosen) {
    struct Case {
        std::map<std::string, std::string> environment;
        bool waylandPlugin;
        WindowPlatform expected;
    };
    const Case cases[] = {
        {{}, true, WindowPlatform::Unavailable},
        {{{"DISPLAY", ":1"}}, false, WindowPlatform::QtChoice},
        {{{"DISPLAY", ":1"}, {"WAYLAND_DISPLAY", "wayland-0"}}, false, WindowPlatform::QtChoice},
        {{{"WAYLAND_DISPLAY", "wayland-0"}}, true, WindowPlatform::Wayland},
        {{{"WAYLAND_DISPLAY", "wayland-0"}}, false, WindowPlatform::WaylandPluginMissing},
        {{{"QT_QPA_PLATFORM", "offscreen"}}, false, WindowPlatform::QtChoice},
        {{{"QT_QPA_PLATFORM", "xcb"}}, false, WindowPlatform::Unavailable},
        {{{"QT_QPA_PLATFORM", "xcb"}, {"WAYLAND_DISPLAY", "wayland-0"}}, true, WindowPlatform::Unavailable},
        {{{"QT_QPA_PLATFORM", "wayland;xcb"}, {"DISPLAY", ":1"}}, false, WindowPlatform::QtChoice},
    };
    for (const Case& c : cases) {
        const WindowPlatform found = windowPlatform(
            [&](const char* name) {
                const auto value = c.environment.find(name);
                return value == c.environment.end() ? std::string() : value->second;
            },
            c.waylandPlugin);
        EXPECT_EQ(found, c.expected) << ::testing::PrintToString(c.environment) << " plugin "
                                     << c.waylandPlugin;
    }
}

} // namespace
} // namespace qr
