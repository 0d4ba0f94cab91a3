#include "api/DisplayCheck.h"

#include <gtest/gtest.h>

#include <map>

namespace qr {
namespace {

TEST(DisplayCheck, NeedsADisplayServerUnlessAPlatformWithoutOneIsChosen) {
    struct Case {
        std::map<std::string, std::string> environment;
        bool available;
    };
    const Case cases[] = {
        {{}, false},
        {{{"DISPLAY", ":1"}}, true},
        {{{"WAYLAND_DISPLAY", "wayland-0"}}, true},
        {{{"QT_QPA_PLATFORM", "offscreen"}}, true},
        {{{"QT_QPA_PLATFORM", "xcb"}}, false},
        {{{"QT_QPA_PLATFORM", "xcb"}, {"WAYLAND_DISPLAY", "wayland-0"}}, false},
        {{{"QT_QPA_PLATFORM", "wayland;xcb"}, {"DISPLAY", ":1"}}, true},
    };
    for (const Case& c : cases) {
        const bool available = displayAvailable([&](const char* name) {
            const auto found = c.environment.find(name);
            return found == c.environment.end() ? std::string() : found->second;
        });
        EXPECT_EQ(available, c.available) << ::testing::PrintToString(c.environment);
    }
}

} // namespace
} // namespace qr
