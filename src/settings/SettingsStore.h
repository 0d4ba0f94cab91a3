#pragma once

#include "api/Registry.h"
#include "api/SystemVersion.h"
#include "settings/PreferencesDialog.h"
#include "settings/UserSettings.h"

#include <functional>
#include <memory>
#include <string>

namespace qr {

class cRegistry;

inline constexpr const char* SettingsKeyPath = "Software\\Orvane Tools\\Quillrun STD";
// The password scramble key, a setting of the machine (REG_DWORD "PasswordScrambleKey" in the
// settings key under HKEY_LOCAL_MACHINE); this value serves when it is not set.
inline constexpr int DefaultPasswordScrambleKey = 173;

struct SettingsServices {
    registry::Registry& registry;
    const os::SystemVersion& systemVersion;
    std::function<std::unique_ptr<PreferencesDialog>()> newPreferencesDialog;
    // The folder the main window's report list shows.
    std::function<std::string()> currentReportFolder;
};

// Keeps the user's preferences: loads them from the settings key and, on a first run, for a blank
// report folder or on request, lets the user edit them in the preferences dialog.
class SettingsStore {
  public:
    explicit SettingsStore(SettingsServices services) : services_(std::move(services)) {}

    // "OK" when the dialog was confirmed and its values stored; the empty text otherwise. Failures
    // are shown in an error box. Throws ProgramEnd when the settings key can be neither opened nor
    // created.
    std::string GetSystemRegistryInformation();

    // "95", "NT" or "Unknown".
    std::string GetOperatingSystemName() const;

    UserSettingsRecord UserSettings;

  private:
    std::string passwordScrambleKey();
    void loadValues(cRegistry& key, const std::string& scrambleKey);
    bool showPreferences(cRegistry& key, const std::string& scrambleKey);

    SettingsServices services_;
};

} // namespace qr
