/*
 * Runs the settings store's first run on temporary hive files with the real preferences dialog,
 * whose buttons are clicked from a zero-delay timer. It then checks what reaches the current
 * user's key.
 */
#include "os/FileRegistry.h"
#include "settings/SettingsStore.h"
#include "settings/cRegistry.h"
#include "ui/dialogs/frmDefaultReportLocation.h"
#include "util/funcMsgBox.h"

#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace qr {
namespace {

// A system version that only ever reports the NT platform id.
class NtVersion : public os::SystemVersion {
  public:
    std::uint32_t platformId() const override { return os::VER_PLATFORM_WIN32_NT; }
};

// The store with the real dialog on a temporary hive, as the main window will use them.
TEST(PreferencesStore, FirstRunConfirmedUntouchedStoresTheDialogsDefaults) {
    QTemporaryDir folder;
    os::FileRegistry hives{{folder.filePath("HKEY_CURRENT_USER.hive").toStdString(),
                            folder.filePath("HKEY_LOCAL_MACHINE.hive").toStdString()}};
    NtVersion version;
    SettingsStore store({hives, version,
                         [] {
                             auto dialog = std::make_unique<frmDefaultReportLocation>();
                             // The zero-delay timer fires once the dialog's loop runs, so the
                             // clicks happen while it is shown. Tying the timer to the dialog
                             // drops the clicks if the dialog is gone first.
                             QTimer::singleShot(0, dialog.get(), [shown = dialog.get()] {
                                 shown->findChild<QPushButton*>("cmdSetUsingCurrentView")->click();
                                 shown->findChild<QPushButton*>("cmdOk")->click();
                             });
                             return dialog;
                         },
                         [] { return std::string("/srv/reports"); }});

    EXPECT_EQ(store.GetSystemRegistryInformation(), "OK");
    cRegistry key(hives);
    ASSERT_TRUE(key.OpenKeyReadOnly(SettingsKeyPath, registry::HKEY_CURRENT_USER));
    EXPECT_EQ(key.GetStringValue("DefaultReportLocation"), "/srv/reports/");
    EXPECT_EQ(key.GetStringValue("DefaultPrinterSelection"), "FALSE");
    EXPECT_EQ(key.GetStringValue("DefaultReportRunType"), "VIEW");
    // The "<missing>" fallback tells an absent value from an empty one, so these two values must
    // exist and be empty.
    EXPECT_EQ(key.GetStringValue("DefaultConnectionType", "<missing>"), "");
    EXPECT_EQ(key.GetStringValue("DefaultPassword", "<missing>"), "");
    EXPECT_EQ(store.UserSettings.DefaultReportLocation, "/srv/reports/");
}

} // namespace
} // namespace qr
