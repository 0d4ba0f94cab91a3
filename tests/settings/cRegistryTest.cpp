/*
 * Tests cRegistry against a FileRegistry whose two hive files live in a temporary folder. Each
 * test builds its own registry. The tests check that strings and longs written through cRegistry
 * read back, and that names match without regard to case. They check that values of another type
 * or malformed size give the caller's default. They check that any read or write before a
 * successful open raises error 1777, and that a read-only hive file still allows read-only
 * opening. The store helper plants raw values straight through the hives, so tests can create
 * values cRegistry would never write itself.
 */
#include "settings/cRegistry.h"
#include "api/Error.h"
#include "os/FileRegistry.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace qr {
namespace {

using registry::HKEY_CURRENT_USER;

const std::string KeyPath = "Software\\Orvane Tools\\Quillrun STD";

class cRegistryTest : public ::testing::Test {
  protected:
    QTemporaryDir folder;
    // Members are built in declaration order, so folder already exists when its path names the two
    // hive files.
    os::FileRegistry hives{{folder.path().toStdString() + "/HKEY_CURRENT_USER.hive",
                            folder.path().toStdString() + "/HKEY_LOCAL_MACHINE.hive"}};

    // createKey on the FileRegistry both makes the key if needed and writes the value, bypassing
    // cRegistry entirely.
    void store(const std::string& name, const registry::Value& value) {
        hives.createKey(HKEY_CURRENT_USER, KeyPath)->setValue(name, value);
    }
};

TEST_F(cRegistryTest, StringsAndLongsRoundTripAndOtherTypesGiveTheDefault) {
    cRegistry key(hives);
    // The key does not exist yet, so opening fails; CreateKey then makes it and leaves this object
    // open for writing.
    ASSERT_FALSE(key.OpenKey(KeyPath, HKEY_CURRENT_USER));
    ASSERT_TRUE(key.CreateKey(KeyPath, HKEY_CURRENT_USER));
    key.SetStringValue("Empty", "");
    key.SetStringValue("Folder", "/home/ann/Berichte \xc3\xa4");
    key.SetLong("Count", -2);
    // The bytes carry no closing NUL; the read below expects "ab", so the reader treats the final
    // byte as the terminator whatever it is.
    store("NoTerminator", {registry::REG_SZ, "abc"});
    store("SizeZero", {registry::REG_SZ, ""});
    store("Expand", {registry::REG_EXPAND_SZ, std::string("x\0", 2)});
    // Eight bytes where a REG_DWORD holds four, so GetLong must refuse it and return the default.
    store("LongNumber", {registry::REG_DWORD, std::string(8, '\1')});

    cRegistry reader(hives);
    ASSERT_TRUE(reader.OpenKeyReadOnly(KeyPath, HKEY_CURRENT_USER));
    // Writing an empty string stores REG_SZ with a single NUL byte, which reads back as "" rather
    // than the default.
    EXPECT_EQ(hives.openKey(HKEY_CURRENT_USER, KeyPath, registry::Access::Read)->queryValue("Empty"),
              (registry::Value{registry::REG_SZ, std::string(1, '\0')}));
    EXPECT_EQ(reader.GetStringValue("Empty", "default"), "");
    EXPECT_EQ(reader.GetStringValue("folder"), "/home/ann/Berichte \xc3\xa4");
    EXPECT_EQ(reader.GetLong("COUNT", 9), -2);
    EXPECT_EQ(reader.GetStringValue("NoTerminator"), "ab");
    // A REG_SZ of zero bytes lacks even the terminator, so unlike "Empty" it yields the default.
    EXPECT_EQ(reader.GetStringValue("SizeZero", "default"), "default");
    EXPECT_EQ(reader.GetStringValue("Expand", "default"), "default");
    EXPECT_EQ(reader.GetStringValue("Count", "default"), "default");
    // The default arguments are "" for strings and 0 for longs when the name is absent.
    EXPECT_EQ(reader.GetStringValue("Missing"), "");
    EXPECT_EQ(reader.GetLong("Folder", 9), 9);
    EXPECT_EQ(reader.GetLong("LongNumber", 9), 9);
    EXPECT_EQ(reader.GetLong("Missing"), 0);
}

TEST_F(cRegistryTest, ReadingOrWritingBeforeAnOpenRaises1777) {
    cRegistry key(hives);
    ASSERT_FALSE(key.OpenKey(KeyPath, HKEY_CURRENT_USER));
    // Every entry runs while the key has never opened successfully, and each must throw the same
    // Error.
    const std::function<void()> uses[] = {
        [&] { key.SetStringValue("DefaultUserID", "ann"); },
        [&] { key.SetLong("Count", 1); },
        [&] { key.GetStringValue("DefaultUserID"); },
        [&] { key.GetLong("Count"); },
    };
    for (const auto& use : uses) {
        try {
            use();
            // Reached only when use() returned without throwing.
            ADD_FAILURE() << "no error before the key was opened";
        } catch (const Error& error) {
            EXPECT_EQ(error.number(), 1777);
            EXPECT_EQ(error.source(), "Class cRegistry not Initialized.");
        }
    }
}

TEST_F(cRegistryTest, FullAccessFailsOnAReadOnlyHive) {
    store("DefaultUserID", {registry::REG_SZ, std::string("ann\0", 4)});
    // The current-user hive becomes read-only after the value was stored, so full-access open and
    // create both fail while a read-only open still reads "ann".
    ASSERT_EQ(::chmod((folder.path() + "/HKEY_CURRENT_USER.hive").toLocal8Bit().constData(), 0444), 0);
    cRegistry key(hives);
    EXPECT_FALSE(key.OpenKey(KeyPath, HKEY_CURRENT_USER));
    EXPECT_FALSE(key.CreateKey(KeyPath, HKEY_CURRENT_USER));
    EXPECT_TRUE(key.OpenKeyReadOnly(KeyPath, HKEY_CURRENT_USER));
    EXPECT_EQ(key.GetStringValue("DefaultUserID"), "ann");
}

} // namespace
} // namespace qr
