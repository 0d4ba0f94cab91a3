/*
 * Tests cclsFileName, a list of attachment file names keyed by the name itself without regard to
 * case, including non-ASCII letters. The list keeps insertion order. A duplicate key is shown as
 * error 457 through the message presenter and Add returns null. Item and Delete on a missing key
 * throw Error 5. A number passed as a key is matched as the key text, not used as a position.
 */
#include "mail/cclsFileName.h"
#include "api/Error.h"
#include "util/funcMsgBox.h"

#include <gtest/gtest.h>

#include <sstream>

namespace qr {
namespace {

// NewEnum yields entries in insertion order, so the vector mirrors the order of the Add calls.
std::vector<std::string> namesOf(const cclsFileName& list) {
    std::vector<std::string> names;
    for (const auto& entry : list.NewEnum())
        names.push_back(entry->FileName);
    return names;
}

TEST(AttachmentList, KeepsInsertionOrderAndRefusesAKeyDifferingOnlyInCase) {
    std::ostringstream shown;
    StreamMessagePresenter presenter(shown);
    installMessagePresenter(&presenter);

    cclsFileName list;
    EXPECT_FALSE(list.KeyExists("c"));
    ASSERT_TRUE(list.Add("c"));
    ASSERT_TRUE(list.Add("/srv/Café.csv"));
    ASSERT_TRUE(list.Add("b"));
    // Only the case differs, É included, so the key matches the earlier entry and is refused.
    EXPECT_EQ(list.Add("/SRV/CAFÉ.CSV"), nullptr);
    installMessagePresenter(nullptr);

    // The refusal is shown once, as the program name and the error number.
    EXPECT_EQ(shown.str(), "quillrun: 457\n");
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(namesOf(list), (std::vector<std::string>{"c", "/srv/Café.csv", "b"}));
    EXPECT_TRUE(list.KeyExists("/srv/café.csv"));
    EXPECT_EQ(list.Item("B")->FileName, "b");
}

// Item(1) finds the entry added as "1" although it is second. KeyExists(2) is false although the
// list holds two entries. Delete(1) removes that same "1".
TEST(AttachmentList, NumbersAreKeysNotPositions) {
    cclsFileName list;
    list.Add("first");
    list.Add("1");
    EXPECT_EQ(list.Item(1)->FileName, "1");
    EXPECT_TRUE(list.KeyExists(1));
    EXPECT_FALSE(list.KeyExists(2));
    list.Delete(1);
    EXPECT_EQ(namesOf(list), std::vector<std::string>{"first"});
}

TEST(AttachmentList, MissingKeysFailForItemAndDeleteOnly) {
    cclsFileName list;
    // Clearing an empty list is allowed and leaves the count at zero.
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    list.Add("a");
    try {
        list.Item("b");
        FAIL() << "Item of a missing key returned";
    } catch (const Error& error) {
        EXPECT_EQ(error.number(), 5);
    }
    // A failed Delete leaves the list unchanged, as the count that follows shows.
    EXPECT_THROW(list.Delete("b"), Error);
    EXPECT_EQ(list.Count(), 1);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
}

} // namespace
} // namespace qr
