/*
 * Tests the settings store, which reads and writes the program's preferences under one registry
 * key, using file-backed hives in a temporary folder. Each load builds a fresh store with a fixed
 * OS version, a scripted preferences dialog and a fixed current report folder. It feeds in the
 * test's settings record, runs GetSystemRegistryInformation and copies the record back out, so
 * consecutive loads behave like program starts. The tests cover when the dialog appears, what OK
 * and other answers save, all-or-nothing saving on a full disk, and the platform-dependent root.
 * They also cover the machine-wide scramble key and fatal or reported registry failures.
 */
#include "settings/SettingsStore.h"
#include "api/Error.h"
#include "os/FileRegistry.h"
#include "settings/PasswordScramble.h"
#include "settings/cRegistry.h"
#include "support/RecordingPresenter.h"
#include "util/ProgramEnd.h"
#include "util/funcMsgBox.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace qr {
namespace {

using registry::HKEY_CURRENT_USER;
using registry::HKEY_LOCAL_MACHINE;

using testing::RecordingPresenter;

class FixedVersion : public os::SystemVersion {
  public:
    // Starts as the NT family, which keeps settings under the current user; tests change id to
    // reach the machine root.
    std::uint32_t id = os::VER_PLATFORM_WIN32_NT;
    std::uint32_t platformId() const override { return id; }
};

// Plays the user: remembers what it was shown and answers as the test says.
class ScriptedDialog : public PreferencesDialog {
  public:
    explicit ScriptedDialog(std::function<void(ScriptedDialog&)> user) : user_(std::move(user)) {}
    // Showing runs the test's user function instead of waiting modally.
    void showModal() override { user_(*this); }
    // Records the pressed button in pushedButton_; without a press that stays as the dialog
    // started.
    void press(const std::string& button) { pushedButton_ = button; }

  private:
    std::function<void(ScriptedDialog&)> user_;
};

const std::string KeyPath = "Software\\Orvane Tools\\Quillrun STD";

// The hives on a disk that fills up after a number of saves.
class DiskFullAfter : public registry::Registry {
  public:
    DiskFullAfter(registry::Registry& hives, int saves) : hives_(hives), savesLeft_(saves) {}

    std::unique_ptr<registry::Key> openKey(registry::RootKey root, const std::string& path,
                                           registry::Access access) override {
        return wrapped(hives_.openKey(root, path, access));
    }
    std::unique_ptr<registry::Key> createKey(registry::RootKey root, const std::string& path) override {
        return wrapped(hives_.createKey(root, path));
    }

  private:
    // Every key handed out is wrapped, so all of them draw on the one shared count of saves left.
    class FillingKey : public registry::Key {
      public:
        FillingKey(std::unique_ptr<registry::Key> key, int& savesLeft)
            : key_(std::move(key)), savesLeft_(savesLeft) {}
        std::optional<registry::Value> queryValue(const std::string& name) const override {
            return key_->queryValue(name);
        }
        void setValues(const registry::NamedValues& values) override {
            // The count is checked before it is decremented: with 0 the first setValues throws,
            // with 1 the first goes through and the second throws. The real key receives values
            // only when allowed, so a refused save writes nothing.
            if (savesLeft_-- <= 0)
                throw Error(registry::ERROR_REGISTRY_IO_FAILED, "Registry hive", "No space left on device");
            key_->setValues(values);
        }

      private:
        std::unique_ptr<registry::Key> key_;
        // This is a reference into the DiskFullAfter, which must outlive every key it hands out.
        int& savesLeft_;
    };

    std::unique_ptr<registry::Key> wrapped(std::unique_ptr<registry::Key> key) {
        // A key the hives could not open stays null instead of being wrapped.
        return key ? std::make_unique<FillingKey>(std::move(key), savesLeft_) : nullptr;
    }

    registry::Registry& hives_;
    int savesLeft_;
};

class SettingsStoreTest : public ::testing::Test {
  protected:
    void SetUp() override { installMessagePresenter(&messages); }
    void TearDown() override { installMessagePresenter(nullptr); }

    std::string hivePath(const char* root) const {
        return folder.path().toStdString() + "/" + root + ".hive";
    }

    // Runs the store once on `registry`; the user answers the dialog with `user` (nullptr: no dialog
    // expected).
    std::string load(std::function<void(ScriptedDialog&)> user = nullptr) { return loadFrom(hives, user); }
    std::string loadFrom(registry::Registry& registry, std::function<void(ScriptedDialog&)> user) {
        // The count is per load, so each test sees how many dialogs that single run showed.
        shownDialogs = 0;
        store = std::make_unique<SettingsStore>(SettingsServices{
            registry, version,
            [this, user] {
                ++shownDialogs;
                return std::make_unique<ScriptedDialog>([this, user](ScriptedDialog& dialog) {
                    // The copy is taken before the user acts, so lastShown holds the values as the
                    // dialog presented them.
                    lastShown = dialog;
                    if (user)
                        user(dialog);
                });
            },
            [] { return std::string("/srv/reports"); }});
        // settings goes in and comes back out, carrying state such as ShowPreferencesRequested
        // from one run to the next.
        store->UserSettings = settings;
        const std::string result = store->GetSystemRegistryInformation();
        settings = store->UserSettings;
        return result;
    }

    std::string stored(registry::RootKey root, const std::string& name) {
        cRegistry key(hives);
        // Returns "<no key>" when the key cannot be opened read-only, and "<missing>" when the key
        // exists but the value does not.
        return key.OpenKeyReadOnly(KeyPath, root) ? key.GetStringValue(name, "<missing>") : "<no key>";
    }

    // Writes all eight values to the current-user key as an earlier complete save would, with
    // passwords scrambled with key 173. Later checks tell old from new values by spelling, such as
    // the upper-case designer path.
    void storeComplete() {
        cRegistry key(hives);
        ASSERT_TRUE(key.CreateKey(KeyPath, HKEY_CURRENT_USER));
        key.SetStringValue("ReportWriter", "/opt/designer/CRW32.EXE");
        key.SetStringValue("DefaultReportLocation", "/srv/reports/");
        key.SetStringValue("DefaultConnectionType", "4");
        key.SetStringValue("DefaultUserID", "ann");
        key.SetStringValue("DefaultPassword", ScrambleString("s\xc3\xa9same", "173"));
        key.SetStringValue("DefaultDatabasePassword", ScrambleString("db", "173"));
        key.SetStringValue("DefaultPrinterSelection", "TRUE");
        key.SetStringValue("DefaultReportRunType", "EXPORT");
    }

    QTemporaryDir folder;
    // One hive file per root inside the temporary folder; folder is declared first, so it exists
    // before the hives are built.
    os::FileRegistry hives{{hivePath("HKEY_CURRENT_USER"), hivePath("HKEY_LOCAL_MACHINE")}};
    FixedVersion version;
    RecordingPresenter messages;
    UserSettingsRecord settings;
    std::unique_ptr<SettingsStore> store;
    int shownDialogs = 0;
    // Needs no user function, since it only receives copies of shown dialogs.
    ScriptedDialog lastShown{nullptr};
};

void confirmWithValues(ScriptedDialog& dialog) {
    dialog.CrystalReportsLocation = "/opt/designer/crw32.exe";
    dialog.DefaultReportLocation = "/home/ann/reports";
    dialog.DefaultConnectionType = "3";
    dialog.DefaultUserID = "ann";
    dialog.DefaultPassword = "p\xc3\xa4ss \xe5\xaf\x86";
    dialog.DefaultDatabasePassword = "";
    dialog.DefaultPrinterSelection = "FALSE";
    dialog.DefaultReportRunType = "VIEW";
    dialog.press("OK");
}

TEST_F(SettingsStoreTest, FirstRunCreatesTheKeyAndCloseLeavesItEmpty) {
    // Cancel returns an empty result and writes no value. The key itself is created, since the
    // value reads "<missing>" and not "<no key>".
    EXPECT_EQ(load([](ScriptedDialog& dialog) { dialog.press("CANCEL"); }), "");
    EXPECT_EQ(shownDialogs, 1);
    EXPECT_EQ(lastShown.CurrentReportLocation, "/srv/reports");
    EXPECT_EQ(lastShown.DefaultReportLocation, "");
    EXPECT_EQ(stored(HKEY_CURRENT_USER, "DefaultReportLocation"), "<missing>");
    EXPECT_EQ(settings.SettingsRoot, HKEY_CURRENT_USER);
    EXPECT_EQ(settings.DefaultReportLocation, "");

    // The folder is still empty, so the next start asks again; the close box counts as Close.
    EXPECT_EQ(load(), "");
    EXPECT_EQ(shownDialogs, 1);
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(SettingsStoreTest, OkWritesAllEightValuesWithScrambledPasswords) {
    settings.ShowPreferencesRequested = true;
    // With a request pending, OK returns "OK" and clears the request. The record holds the plain
    // password and the hive the scrambled one, using key 173 when no machine key is set.
    EXPECT_EQ(load(confirmWithValues), "OK");
    EXPECT_FALSE(settings.ShowPreferencesRequested);
    EXPECT_EQ(settings.DefaultPassword, "p\xc3\xa4ss \xe5\xaf\x86");
    EXPECT_EQ(settings.ReportWriter, "/opt/designer/crw32.exe");
    EXPECT_EQ(stored(HKEY_CURRENT_USER, "DefaultPassword"),
              ScrambleString("p\xc3\xa4ss \xe5\xaf\x86", "173"));
    // An empty password is stored as empty.
    EXPECT_EQ(stored(HKEY_CURRENT_USER, "DefaultDatabasePassword"), "");
    EXPECT_EQ(stored(HKEY_CURRENT_USER, "DefaultConnectionType"), "3");
    EXPECT_EQ(stored(HKEY_CURRENT_USER, "DefaultPrinterSelection"), "FALSE");
    EXPECT_EQ(stored(HKEY_CURRENT_USER, "DefaultReportRunType"), "VIEW");

    // The next start reads it all back without a dialog.
    settings = {};
    EXPECT_EQ(load(), "");
    EXPECT_EQ(shownDialogs, 0);
    EXPECT_EQ(settings.DefaultReportLocation, "/home/ann/reports");
    EXPECT_EQ(settings.DefaultPassword, "p\xc3\xa4ss \xe5\xaf\x86");
    EXPECT_EQ(settings.DefaultUserID, "ann");
}

// A save cut short keeps the whole old set or takes the whole new one, and what the program goes on
// with is what was saved.
TEST_F(SettingsStoreTest, OkSavesTheWholeSetOrNothing) {
    // With no saves left the OK is lost; with one left it succeeds. That shows all eight values go
    // in a single setValues call.
    for (const int savesBeforeTheDiskIsFull : {0, 1}) {
        storeComplete();
        messages.shown.clear();
        settings = {};
        settings.ShowPreferencesRequested = true;
        DiskFullAfter disk(hives, savesBeforeTheDiskIsFull);
        const std::string result = loadFrom(disk, confirmWithValues);
        const bool saved = result == "OK";
        EXPECT_EQ(saved, savesBeforeTheDiskIsFull > 0);
        // A failed save shows one message and keeps every old value. The record the program
        // carries on with matches what the hive holds.
        EXPECT_EQ(messages.shown.size(), saved ? 0U : 1U);
        EXPECT_EQ(stored(HKEY_CURRENT_USER, "ReportWriter"),
                  saved ? "/opt/designer/crw32.exe" : "/opt/designer/CRW32.EXE");
        EXPECT_EQ(stored(HKEY_CURRENT_USER, "DefaultReportLocation"),
                  saved ? "/home/ann/reports" : "/srv/reports/");
        EXPECT_EQ(stored(HKEY_CURRENT_USER, "DefaultConnectionType"), saved ? "3" : "4");
        EXPECT_EQ(stored(HKEY_CURRENT_USER, "DefaultReportRunType"), saved ? "VIEW" : "EXPORT");
        EXPECT_EQ(settings.DefaultReportRunType, stored(HKEY_CURRENT_USER, "DefaultReportRunType"));
        EXPECT_EQ(settings.ReportWriter, stored(HKEY_CURRENT_USER, "ReportWriter"));
    }
}

TEST_F(SettingsStoreTest, CompleteKeyLoadsWithoutDialogUnlessAskedOrTheFolderIsBlank) {
    storeComplete();
    EXPECT_EQ(load(), "");
    EXPECT_EQ(shownDialogs, 0);
    EXPECT_EQ(settings.ReportWriter, "/opt/designer/CRW32.EXE");
    EXPECT_EQ(settings.DefaultConnectionType, "4");
    // Passwords are unscrambled on load.
    EXPECT_EQ(settings.DefaultPassword, "s\xc3\xa9same");
    EXPECT_EQ(settings.DefaultDatabasePassword, "db");
    EXPECT_EQ(settings.DefaultPrinterSelection, "TRUE");
    EXPECT_EQ(settings.DefaultReportRunType, "EXPORT");

    // Asked from the menu: the dialog shows the plain values; an answer that is not exactly "OK"
    // changes nothing and the request stays.
    settings.ShowPreferencesRequested = true;
    // Only an exact "OK" counts. The lower-case "ok" saves nothing and leaves the request pending.
    EXPECT_EQ(load([](ScriptedDialog& dialog) {
                  dialog.DefaultUserID = "bob";
                  dialog.press("ok");
              }),
              "");
    EXPECT_EQ(shownDialogs, 1);
    // The dialog receives the unscrambled password, and the stored ReportWriter path in its
    // designer location field.
    EXPECT_EQ(lastShown.DefaultPassword, "s\xc3\xa9same");
    EXPECT_EQ(lastShown.CrystalReportsLocation, "/opt/designer/CRW32.EXE");
    EXPECT_TRUE(settings.ShowPreferencesRequested);
    EXPECT_EQ(settings.DefaultUserID, "ann");
    EXPECT_EQ(stored(HKEY_CURRENT_USER, "DefaultUserID"), "ann");

    settings.ShowPreferencesRequested = false;
    cRegistry key(hives);
    ASSERT_TRUE(key.OpenKey(KeyPath, HKEY_CURRENT_USER));
    // A folder of only spaces counts as blank, so the dialog appears without a request.
    key.SetStringValue("DefaultReportLocation", "   ");
    load([](ScriptedDialog& dialog) { dialog.press("CANCEL"); });
    EXPECT_EQ(shownDialogs, 1);
}

TEST_F(SettingsStoreTest, OtherPlatformFamiliesUseTheMachineRoot) {
    // Both ids use the machine root. The loop ends with id 3, for which GetOperatingSystemName
    // gives "Unknown".
    for (const std::uint32_t id : {1U, 3U}) {
        version.id = id;
        settings.ShowPreferencesRequested = true;
        EXPECT_EQ(load(confirmWithValues), "OK");
        EXPECT_EQ(settings.SettingsRoot, HKEY_LOCAL_MACHINE);
        EXPECT_EQ(stored(HKEY_LOCAL_MACHINE, "DefaultUserID"), "ann");
    }
    EXPECT_EQ(store->GetOperatingSystemName(), "Unknown");
    // Nothing was created under the current user.
    EXPECT_EQ(stored(HKEY_CURRENT_USER, "DefaultUserID"), "<no key>");
}

TEST_F(SettingsStoreTest, TheScrambleKeyIsAMachineSetting) {
    cRegistry machine(hives);
    ASSERT_TRUE(machine.CreateKey(KeyPath, HKEY_LOCAL_MACHINE));
    // A PasswordScrambleKey in the machine key replaces 173 for scrambling the user's passwords.
    machine.SetLong("PasswordScrambleKey", 200);
    EXPECT_EQ(load(confirmWithValues), "OK");
    EXPECT_EQ(stored(HKEY_CURRENT_USER, "DefaultPassword"), ScrambleString(settings.DefaultPassword, "200"));

    // 99 is below the allowed range of 100 to 254, so the load returns empty and shows one message
    // naming the range.
    machine.SetLong("PasswordScrambleKey", 99);
    EXPECT_EQ(load(), "");
    ASSERT_EQ(messages.shown.size(), 1U);
    EXPECT_NE(messages.shown[0].text.find("PasswordScrambleKey must lie between 100 and 254, not 99"),
              std::string::npos);
}

TEST_F(SettingsStoreTest, AKeyThatCanNeitherOpenNorBeCreatedEndsTheProgram) {
    storeComplete();
    // A read-only current-user hive can be neither opened for writing nor given a new key. The
    // store then ends the program by throwing ProgramEnd, with no dialog.
    ASSERT_EQ(::chmod(hivePath("HKEY_CURRENT_USER").c_str(), 0400), 0);
    try {
        load([](ScriptedDialog&) { ADD_FAILURE() << "dialog shown"; });
        FAIL() << "the program was not ended";
    } catch (const ProgramEnd& end) {
        EXPECT_EQ(end.cause, ProgramEnd::Cause::SettingsUnusable);
    }
    ASSERT_EQ(messages.shown.size(), 1U);
    EXPECT_EQ(messages.shown[0].text,
              "Cannot Create Quillrun Std Registry Settings\n\nCannot create Registry Key for Current User");
    EXPECT_EQ(messages.shown[0].style, msgbox::Critical);
    EXPECT_EQ(messages.shown[0].title, "Cannot Open Registry Settings:");
}

TEST_F(SettingsStoreTest, ACorruptHiveShowsTheErrorBoxAndStaysAsItWas) {
    // The third line lacks "=", which the error text reports as ":3:".
    const QByteArray corrupt =
        "QuillrunHive 1\n[Software\\Orvane Tools\\Quillrun STD]\n\"DefaultUserID\" sz \"a\"\n";
    QFile file(QString::fromStdString(hivePath("HKEY_CURRENT_USER")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(corrupt);
    file.close();

    // A hive that cannot be parsed gives an empty result and no dialog. It shows one OK-only
    // message that starts with the procedure name and error number 1015, separated by carriage
    // returns.
    EXPECT_EQ(load([](ScriptedDialog&) { ADD_FAILURE() << "dialog shown"; }), "");
    ASSERT_EQ(messages.shown.size(), 1U);
    EXPECT_TRUE(
        messages.shown[0].text.starts_with("Error Occurred in Procedure:  "
                                           "QUILLRUN.GetSystemRegistryInformation\rError Number:  1015\r"))
        << messages.shown[0].text;
    EXPECT_NE(messages.shown[0].text.find(":3: expected \"=\""), std::string::npos);
    EXPECT_EQ(messages.shown[0].style, msgbox::OkOnly);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The corrupt hive is left exactly as it was written.
    EXPECT_EQ(file.readAll(), corrupt);
}

} // namespace
} // namespace qr
