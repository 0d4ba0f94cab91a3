#include "os/WindowPlatformStart.h"

#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace qr::os {
namespace {

// Sets the display variables for one case and gives the old ones back afterwards.
class DisplayEnvironment : public ::testing::Test {
  protected:
    void TearDown() override {
        for (const auto& [name, value] : saved)
            value.isNull() ? qunsetenv(name) : qputenv(name, value);
    }

    const std::pair<const char*, QByteArray> saved[4] = {{"DISPLAY", qgetenv("DISPLAY")},
                                                         {"WAYLAND_DISPLAY", qgetenv("WAYLAND_DISPLAY")},
                                                         {"QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM")},
                                                         {"QT_PLUGIN_PATH", qgetenv("QT_PLUGIN_PATH")}};
};

// Qt would try X11 first in a session with only a Wayland display: the Wayland plugin is asked for
// where it is installed, and its absence is named where not.
TEST_F(DisplayEnvironment, AWaylandOnlySessionAsksForThePluginWhereItIsInstalled) {
    QTemporaryDir plugins;
    ASSERT_TRUE(QDir(plugins.path()).mkdir("platforms"));
    qunsetenv("DISPLAY");
    qunsetenv("QT_QPA_PLATFORM");
    qputenv("WAYLAND_DISPLAY", "wayland-1");
    qputenv("QT_PLUGIN_PATH", QFile::encodeName(plugins.path()));
    const bool systemHasThePlugin = !QDir(QLibraryInfo::path(QLibraryInfo::PluginsPath) + "/platforms")
                                         .entryList({"libqwayland-*"})
                                         .isEmpty();
    if (!systemHasThePlugin) {
        EXPECT_NE(prepareWindowPlatform().find("qt6-wayland"), std::string::npos);
        EXPECT_TRUE(qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"));
    }

    QFile(plugins.filePath("platforms/libqwayland-generic.so")).open(QIODevice::WriteOnly);
    EXPECT_EQ(prepareWindowPlatform(), "");
    EXPECT_EQ(qgetenv("QT_QPA_PLATFORM"), "wayland");
}

} // namespace
} // namespace qr::os
