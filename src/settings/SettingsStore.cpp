/*
 * Loads the user's preferences from the program's settings key. When needed, it fills and shows
 * the preferences dialog and writes back what the user confirmed. The tables tie each stored value
 * name to its record field and dialog property, and mark the two passwords that are scrambled with
 * the machine's key. GetSystemRegistryInformation picks the root by platform, then opens the key
 * or creates it, and loads the values when the key already existed. It shows the dialog for a new
 * key, a blank report folder or an explicit request.
 */
#include "settings/SettingsStore.h"

#include "api/Error.h"
#include "settings/PasswordScramble.h"
#include "settings/cRegistry.h"
#include "util/ProgramEnd.h"
#include "util/Text.h"
#include "util/funcMsgBox.h"

namespace qr {

namespace {

const char* const ScrambleKeyValue = "PasswordScrambleKey";

// A stored value, the record field it fills and the dialog property it comes from.
struct StoredValue {
    const char* name;
    std::string UserSettingsRecord::*field;
    std::string PreferencesDialog::*property;
    bool scrambled;
};

// In the order the values are written.
const StoredValue StoredValues[] = {
    {"ReportWriter", &UserSettingsRecord::ReportWriter, &PreferencesDialog::CrystalReportsLocation, false},
    {"DefaultReportLocation", &UserSettingsRecord::DefaultReportLocation,
     &PreferencesDialog::DefaultReportLocation, false},
    {"DefaultConnectionType", &UserSettingsRecord::DefaultConnectionType,
     &PreferencesDialog::DefaultConnectionType, false},
    {"DefaultUserID", &UserSettingsRecord::DefaultUserID, &PreferencesDialog::DefaultUserID, false},
    {"DefaultPassword", &UserSettingsRecord::DefaultPassword, &PreferencesDialog::DefaultPassword, true},
    {"DefaultDatabasePassword", &UserSettingsRecord::DefaultDatabasePassword,
     &PreferencesDialog::DefaultDatabasePassword, true},
    {"DefaultPrinterSelection", &UserSettingsRecord::DefaultPrinterSelection,
     &PreferencesDialog::DefaultPrinterSelection, false},
    {"DefaultReportRunType", &UserSettingsRecord::DefaultReportRunType,
     &PreferencesDialog::DefaultReportRunType, false},
};

// The order the values are read in: the report folder first, since it decides about the dialog.
const int ReadOrder[] = {1, 0, 2, 3, 4, 5, 6, 7};

} // namespace

std::string SettingsStore::GetOperatingSystemName() const {
    // Only the two named platform ids are recognized; any other gives "Unknown".
    switch (services_.systemVersion.platformId()) {
    case os::VER_PLATFORM_WIN32_WINDOWS:
        return "95";
    case os::VER_PLATFORM_WIN32_NT:
        return "NT";
    default:
        return "Unknown";
    }
}

std::string SettingsStore::passwordScrambleKey() {
    cRegistry machine(services_.registry);
    // A missing machine key is not an error: the default key 173 is used.
    if (!machine.OpenKeyReadOnly(SettingsKeyPath, registry::HKEY_LOCAL_MACHINE))
        return std::to_string(DefaultPasswordScrambleKey);
    // A value that is absent or not a REG_DWORD also gives the default.
    const std::int32_t key = machine.GetLong(ScrambleKeyValue, DefaultPasswordScrambleKey);
    // Three digits keep every scrambled byte a byte; 255 would leave the bytes as they are.
    if (key < 100 || key > 254)
        throw Error(5, "Quillrun",
                    "the setting " + std::string(ScrambleKeyValue) + " must lie between 100 and 254, not " +
                        std::to_string(key));
    return std::to_string(key);
}

void SettingsStore::loadValues(cRegistry& key, const std::string& scrambleKey) {
    // The read order takes index 1, the report location, first; the others follow table order.
    for (const int index : ReadOrder) {
        const StoredValue& stored = StoredValues[index];
        const std::string text = key.GetStringValue(stored.name, "");
        // A scrambled value that cannot be undone becomes empty after its box is shown, and
        // loading carries on.
        UserSettings.*stored.field = stored.scrambled ? UnscrambleString(text, scrambleKey) : text;
    }
}

bool SettingsStore::showPreferences(cRegistry& key, const std::string& scrambleKey) {
    const std::unique_ptr<PreferencesDialog> dialog = services_.newPreferencesDialog();
    // The dialog starts from the record's current values; on a new key these are whatever the
    // record held before.
    for (const StoredValue& stored : StoredValues)
        (*dialog).*stored.property = UserSettings.*stored.field;
    dialog->CurrentReportLocation = services_.currentReportFolder();
    dialog->showModal();
    // Cancel, or any other way of closing, writes nothing and leaves the record as it was.
    if (dialog->PushedButton() != "OK")
        return false;
    // One save for the whole set: a crash or a failed write never leaves some values new.
    std::vector<std::pair<std::string, std::string>> values;
    for (const StoredValue& stored : StoredValues) {
        const std::string& text = (*dialog).*stored.property;
        // ScrambleString can throw error 5 here, before anything is saved, and that error reaches
        // the catch in GetSystemRegistryInformation.
        values.emplace_back(stored.name, stored.scrambled ? ScrambleString(text, scrambleKey) : text);
    }
    key.SetStringValues(values);
    // The record takes the new values only after the save has returned.
    for (const StoredValue& stored : StoredValues)
        UserSettings.*stored.field = (*dialog).*stored.property;
    return true;
}

std::string SettingsStore::GetSystemRegistryInformation() {
    std::string result;
    try {
        UserSettings.SettingsRoot =
            GetOperatingSystemName() == "NT" ? registry::HKEY_CURRENT_USER : registry::HKEY_LOCAL_MACHINE;
        cRegistry key(services_.registry);
        const bool opened = key.OpenKey(SettingsKeyPath, UserSettings.SettingsRoot);
        // Full access is tried first and creating is the fallback. A created key skips loading,
        // since it holds no values yet.
        if (!opened && !key.CreateKey(SettingsKeyPath, UserSettings.SettingsRoot)) {
            MsgBox(
                "Cannot Create Quillrun Std Registry Settings\n\nCannot create Registry Key for Current User",
                msgbox::Critical, "Cannot Open Registry Settings:");
            throw ProgramEnd{ProgramEnd::Cause::SettingsUnusable};
        }
        // The scramble key is read before any dialog, so a key outside 100 to 254 ends the call in
        // the error box with no dialog shown.
        const std::string scrambleKey = passwordScrambleKey();
        if (opened) {
            loadValues(key, scrambleKey);
            // With a nonblank report folder and no request, the loaded values are used as they are
            // and the result stays empty.
            if (!trimSpaces(UserSettings.DefaultReportLocation).empty() &&
                !UserSettings.ShowPreferencesRequested)
                return result;
        }
        if (!showPreferences(key, scrambleKey))
            return result;
        result = "OK";
        // The request is cleared only after a confirmed dialog, so after a cancel it is still set
        // for the next call.
        UserSettings.ShowPreferencesRequested = false;
    } catch (const Error& error) {
        MsgBox(ErrorBoxText("QUILLRUN.GetSystemRegistryInformation", error));
    }
    return result;
}

} // namespace qr
