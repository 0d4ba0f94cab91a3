/*
 * Tests FileRegistry, which keeps registry keys and values in text hive files, one per root, at
 * paths given when it is built. Key paths and value names match without regard to case. Each save
 * works under a lock file beside the hive. It re-reads the hive, writes a copy and renames it over
 * the hive, so a failed save leaves the old file and concurrent writers lose nothing. Errors are
 * thrown as Error carrying registry error numbers. hiveLocations picks the two hive paths from
 * environment variables.
 */
#include "os/FileRegistry.h"
#include "api/Error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <map>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace qr::os {
namespace {

using registry::Access;
using registry::HKEY_CURRENT_USER;
using registry::HKEY_LOCAL_MACHINE;

const std::string KeyPath = "Software\\Orvane Tools\\Quillrun STD";

// String data carries its terminating NUL, so comparisons include it.
registry::Value sz(const std::string& text) {
    return {registry::REG_SZ, text + '\0'};
}

class FileRegistryTest : public ::testing::Test {
  protected:
    QTemporaryDir folder;
    std::string hives = folder.path().toStdString() + "/registry";
    std::string userHive = hives + "/HKEY_CURRENT_USER.hive";
    FileRegistry registry{{userHive, hives + "/HKEY_LOCAL_MACHINE.hive"}};

    // A missing hive reads as empty.
    QByteArray hiveText() const {
        QFile file(QString::fromStdString(userHive));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    void writeHive(const QByteArray& text) const {
        QFile file(QString::fromStdString(userHive));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
};

// Returns the permission and special bits, or -1 when the path cannot be stat'ed.
int modeOf(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? static_cast<int>(info.st_mode & 07777) : -1;
}

// openKey on a key that does not exist returns null rather than throwing. The first write creates
// the folder as owner-only 0700, and the hive and its lock as 0600.
TEST_F(FileRegistryTest, CreatesOwnerOnlyHivesAndKeepsValuesAcrossOpenings) {
    EXPECT_EQ(registry.openKey(HKEY_CURRENT_USER, KeyPath, Access::Full), nullptr);
    auto created = registry.createKey(HKEY_CURRENT_USER, KeyPath);
    ASSERT_NE(created, nullptr);
    created->setValue("DefaultUserID", sz("ann"));
    EXPECT_EQ(modeOf(hives), 0700);
    EXPECT_EQ(modeOf(userHive), 0600);
    EXPECT_EQ(modeOf(userHive + ".lock"), 0600);

    // A second FileRegistry on the same files sees the value. The path and value name are found in
    // any case, and the hive keeps the casing used when they were created.
    FileRegistry again{{userHive, hives + "/HKEY_LOCAL_MACHINE.hive"}};
    auto opened = again.openKey(HKEY_CURRENT_USER, "SOFTWARE\\orvane tools\\QUILLRUN std", Access::Full);
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->queryValue("defaultuserid"), sz("ann"));
    EXPECT_EQ(opened->queryValue("Missing"), std::nullopt);
    EXPECT_NE(again.openKey(HKEY_CURRENT_USER, "Software\\Orvane Tools", Access::Read), nullptr);
    EXPECT_NE(again.createKey(HKEY_CURRENT_USER, "software\\ORVANE TOOLS\\Quillrun STD"), nullptr);
    EXPECT_TRUE(
        hiveText().contains("\n[Software\\Orvane Tools\\Quillrun STD]\n\"DefaultUserID\" = sz \"ann\"\n"));

    // The other root is a file of its own, and other roots and malformed paths open nothing.
    EXPECT_EQ(again.openKey(HKEY_LOCAL_MACHINE, KeyPath, Access::Read), nullptr);
    EXPECT_EQ(again.openKey(registry::HKEY_CLASSES_ROOT, KeyPath, Access::Read), nullptr);
    EXPECT_EQ(again.createKey(0, KeyPath), nullptr);
    EXPECT_EQ(again.createKey(HKEY_CURRENT_USER, "\\Software"), nullptr);
}

// With the hive read-only, a Full open and createKey give null, while a Read open works. Writing
// through the read key throws ERROR_ACCESS_DENIED.
TEST_F(FileRegistryTest, ReadOnlyHiveOpensForReadingOnly) {
    registry.createKey(HKEY_CURRENT_USER, KeyPath)->setValue("DefaultUserID", sz("ann"));
    ASSERT_EQ(::chmod(userHive.c_str(), 0400), 0);

    EXPECT_EQ(registry.openKey(HKEY_CURRENT_USER, KeyPath, Access::Full), nullptr);
    EXPECT_EQ(registry.createKey(HKEY_CURRENT_USER, KeyPath), nullptr);
    const auto reading = registry.openKey(HKEY_CURRENT_USER, KeyPath, Access::Read);
    ASSERT_NE(reading, nullptr);
    EXPECT_EQ(reading->queryValue("DefaultUserID"), sz("ann"));
    try {
        reading->setValue("DefaultUserID", sz("bob"));
        FAIL() << "a key opened for reading took a write";
    } catch (const Error& error) {
        EXPECT_EQ(error.number(), registry::ERROR_ACCESS_DENIED);
    }
}

// The third line leaves its quote open. Every read, create or write then throws
// ERROR_REGISTRY_CORRUPT, and the description names the file and line.
TEST_F(FileRegistryTest, CorruptHiveFailsClearlyAndIsNeverOverwritten) {
    const auto opened = registry.createKey(HKEY_CURRENT_USER, KeyPath);
    const QByteArray corrupt = "QuillrunHive 1\n[Software]\n\"DefaultUserID\" = sz \"ann\n";
    writeHive(corrupt);

    const auto expectCorrupt = [&](const std::function<void()>& action) {
        try {
            action();
            ADD_FAILURE() << "a corrupt hive was accepted";
        } catch (const Error& error) {
            EXPECT_EQ(error.number(), registry::ERROR_REGISTRY_CORRUPT);
            EXPECT_NE(error.description().find(userHive + ":3: quoted text without its closing quote"),
                      std::string::npos)
                << error.description();
        }
    };
    expectCorrupt([&] { registry.openKey(HKEY_CURRENT_USER, KeyPath, Access::Read); });
    expectCorrupt([&] { registry.createKey(HKEY_CURRENT_USER, KeyPath); });
    // A key opened before the hive went bad still fails on write, because each save re-reads the
    // hive. The corrupt file stays byte for byte as written.
    expectCorrupt([&] { opened->setValue("DefaultUserID", sz("bob")); });
    EXPECT_EQ(opened->queryValue("DefaultUserID"), std::nullopt);
    EXPECT_EQ(hiveText(), corrupt);
}

// A save that fails midway (here: the file-size limit) leaves the old hive whole and no stray file.
TEST_F(FileRegistryTest, FailedSaveKeepsTheOldHive) {
    registry.createKey(HKEY_CURRENT_USER, KeyPath)->setValue("DefaultUserID", sz("ann"));
    const QByteArray before = hiveText();
    // The size limit and signal setting apply only in the child, so the test process keeps writing
    // normally.
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        // Eight bytes over the current hive size, so the 4096-byte value cannot fit.
        const rlimit limit{static_cast<rlim_t>(before.size() + 8), static_cast<rlim_t>(before.size() + 8)};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        try {
            registry.openKey(HKEY_CURRENT_USER, KeyPath, Access::Full)
                ->setValue("Big", sz(std::string(4096, 'x')));
        } catch (const Error& error) {
            ::_exit(error.number() == registry::ERROR_REGISTRY_IO_FAILED ? 0 : 2);
        }
        ::_exit(1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    // The hive is unchanged and only it and its lock remain; no partial copy is left behind.
    EXPECT_EQ(hiveText(), before);
    EXPECT_EQ(QDir(QString::fromStdString(hives)).entryList(QDir::Files),
              QStringList({"HKEY_CURRENT_USER.hive", "HKEY_CURRENT_USER.hive.lock"}));
}

// Each writer re-reads the hive under the lock, so neither loses the other's values.
TEST_F(FileRegistryTest, TwoProcessesWritingAtOnceLoseNothing) {
    // The key is made first so each child only opens it.
    registry.createKey(HKEY_CURRENT_USER, KeyPath);
    constexpr int ValuesPerWriter = 40;
    std::vector<pid_t> writers;
    for (const char* writer : {"first", "second"}) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            FileRegistry own{{userHive, hives + "/HKEY_LOCAL_MACHINE.hive"}};
            const auto key = own.openKey(HKEY_CURRENT_USER, KeyPath, Access::Full);
            // Each child writes 40 values through its own FileRegistry, so every save takes the
            // file lock.
            for (int i = 0; key && i < ValuesPerWriter; ++i)
                key->setValue(std::string(writer) + std::to_string(i), sz(std::to_string(i)));
            ::_exit(key ? 0 : 1);
        }
        writers.push_back(pid);
    }
    for (const pid_t pid : writers) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    // All 80 values are present, and no copy file is left.
    const auto key = registry.openKey(HKEY_CURRENT_USER, KeyPath, Access::Read);
    for (const char* writer : {"first", "second"})
        for (int i = 0; i < ValuesPerWriter; ++i)
            EXPECT_EQ(key->queryValue(std::string(writer) + std::to_string(i)), sz(std::to_string(i)));
    EXPECT_EQ(QDir(QString::fromStdString(hives)).entryList(QDir::Files),
              QStringList({"HKEY_CURRENT_USER.hive", "HKEY_CURRENT_USER.hive.lock"}));
}

// A save killed between writing its copy and renaming it leaves the copy; the next save removes it.
TEST_F(FileRegistryTest, NextSaveRemovesACopyLeftByAKilledSave) {
    registry.createKey(HKEY_CURRENT_USER, KeyPath)->setValue("DefaultPassword", sz("scrambled"));
    // A file named like a save's copy, the hive name plus a suffix, stands in for a save that
    // stopped before its rename.
    QFile::copy(QString::fromStdString(userHive), QString::fromStdString(userHive + ".a1B2c3"));
    QFile(QString::fromStdString(hives + "/notes.txt")).open(QIODevice::WriteOnly);
    registry.openKey(HKEY_CURRENT_USER, KeyPath, Access::Full)->setValue("DefaultUserID", sz("ann"));
    // The next save removes the copy and leaves the unrelated notes.txt.
    EXPECT_EQ(QDir(QString::fromStdString(hives)).entryList(QDir::Files),
              QStringList({"HKEY_CURRENT_USER.hive", "HKEY_CURRENT_USER.hive.lock", "notes.txt"}));
}

TEST_F(FileRegistryTest, SavesThroughASymbolicLink) {
    QDir().mkpath(QString::fromStdString(hives));
    const std::string kept = folder.path().toStdString() + "/dotfiles/user.hive";
    QDir().mkpath(folder.path() + "/dotfiles");
    // A relative link; both saves must write through it to the target.
    ASSERT_EQ(::symlink("../dotfiles/user.hive", userHive.c_str()), 0);
    registry.createKey(HKEY_CURRENT_USER, KeyPath)->setValue("DefaultUserID", sz("ann"));
    registry.openKey(HKEY_CURRENT_USER, KeyPath, Access::Full)->setValue("DefaultUserID", sz("bob"));
    // The hive is still a link after the save, and the new value is in its target.
    EXPECT_TRUE(QFileInfo(QString::fromStdString(userHive)).isSymLink());
    QFile target(QString::fromStdString(kept));
    ASSERT_TRUE(target.open(QIODevice::ReadOnly));
    EXPECT_TRUE(target.readAll().contains("\"DefaultUserID\" = sz \"bob\""));
}

// A save replaces the file with one of this user, so a hive or lock of another user would be taken
// over; it is refused, read or written, as a credentials file is.
TEST_F(FileRegistryTest, AHiveOrLockOfAnotherUserIsRefused) {
    // Giving files to another user needs root; otherwise the test is skipped.
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to give files to another user";
    constexpr uid_t Other = 65534;
    const std::string theirs = folder.path().toStdString() + "/theirs";
    const std::string theirHive = theirs + "/HKEY_CURRENT_USER.hive";
    QDir().mkpath(QString::fromStdString(theirs));
    QDir().mkpath(QString::fromStdString(hives));
    // The hive is created for the current user, then handed to another user, and its lock is
    // removed.
    FileRegistry{{theirHive, ""}}.createKey(HKEY_CURRENT_USER, KeyPath)->setValue("DefaultUserID", sz("ann"));
    ASSERT_EQ(::chown(theirHive.c_str(), Other, Other), 0);
    ASSERT_EQ(::unlink((theirHive + ".lock").c_str()), 0);
    const auto expectRefused = [](const std::function<void()>& action, const std::string& reason) {
        try {
            action();
            ADD_FAILURE() << "not refused: " << reason;
        } catch (const Error& error) {
            EXPECT_EQ(error.number(), registry::ERROR_ACCESS_DENIED);
            EXPECT_NE(error.description().find(reason), std::string::npos) << error.description();
        }
    };

    struct Case {
        const char* what;
        std::string path;
        std::string reason;
    };
    const Case hiveCases[] = {
        {"their hive itself", theirHive, theirHive + " belongs to another user"},
        {"a link to it", userHive, userHive + " leads to " + theirHive + ", which belongs to another user"},
    };
    // The own hive path becomes a link to the other user's hive, for the second case.
    ASSERT_EQ(::symlink(theirHive.c_str(), userHive.c_str()), 0);
    for (const Case& c : hiveCases) {
        SCOPED_TRACE(c.what);
        FileRegistry hive{{c.path, ""}};
        // Reading, full opening and creating are all refused, whether the file is reached directly
        // or through the link. The description names the path and why.
        expectRefused([&] { hive.openKey(HKEY_CURRENT_USER, KeyPath, Access::Read); }, c.reason);
        expectRefused([&] { hive.openKey(HKEY_CURRENT_USER, KeyPath, Access::Full); }, c.reason);
        expectRefused([&] { hive.createKey(HKEY_CURRENT_USER, KeyPath); }, c.reason);
    }
    struct stat info {};
    ASSERT_EQ(::stat(theirHive.c_str(), &info), 0);
    // The refused attempts left the owner as it was and made no lock beside the other user's hive.
    EXPECT_EQ(info.st_uid, Other);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(theirHive + ".lock")));

    // The lock beside an own hive: another user's file, or a link anywhere.
    ASSERT_EQ(::unlink(userHive.c_str()), 0);
    const std::string lock = userHive + ".lock";
    // With the link gone, this call makes an own hive and lock before the lock is handed to the
    // other user.
    registry.createKey(HKEY_CURRENT_USER, KeyPath);
    ASSERT_EQ(::chown(lock.c_str(), Other, Other), 0);
    expectRefused([&] { registry.createKey(HKEY_CURRENT_USER, KeyPath); }, lock + " belongs to another user");
    ASSERT_EQ(::unlink(lock.c_str()), 0);
    // A lock that is a symbolic link is refused, whatever it points to.
    ASSERT_EQ(::symlink(theirHive.c_str(), lock.c_str()), 0);
    expectRefused([&] { registry.createKey(HKEY_CURRENT_USER, KeyPath); }, lock + " is a symbolic link");
    ASSERT_EQ(::stat(theirHive.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, Other);
}

// The lookup returns an empty string for an unset variable. QUILLRUN_REGISTRY_DIR moves both
// hives. Otherwise the user hive goes under XDG_CONFIG_HOME plus "quillrun", or under HOME plus
// ".config/quillrun" when that value is relative. The machine hive goes under /etc/quillrun.
TEST(HiveLocations, OneVariableMovesBothRootsElseUserConfigAndEtc) {
    struct Case {
        std::map<std::string, std::string> environment;
        HiveLocations expected;
    };
    const Case cases[] = {
        {{{"QUILLRUN_REGISTRY_DIR", "/tmp/r"}, {"XDG_CONFIG_HOME", "/x"}},
         {"/tmp/r/HKEY_CURRENT_USER.hive", "/tmp/r/HKEY_LOCAL_MACHINE.hive"}},
        {{{"XDG_CONFIG_HOME", "/x"}, {"HOME", "/home/ann"}},
         {"/x/quillrun/HKEY_CURRENT_USER.hive", "/etc/quillrun/HKEY_LOCAL_MACHINE.hive"}},
        {{{"XDG_CONFIG_HOME", "relative"}, {"HOME", "/home/ann"}},
         {"/home/ann/.config/quillrun/HKEY_CURRENT_USER.hive", "/etc/quillrun/HKEY_LOCAL_MACHINE.hive"}},
    };
    for (const Case& c : cases) {
        const HiveLocations found = hiveLocations([&](const char* name) {
            const auto value = c.environment.find(name);
            return value == c.environment.end() ? std::string() : value->second;
        });
        EXPECT_EQ(found.currentUser, c.expected.currentUser);
        EXPECT_EQ(found.localMachine, c.expected.localMachine);
    }
}

} // namespace
} // namespace qr::os
