/*
 * Tests the in-memory workgroup text. Each user line is a name, a colon and a password hash, and
 * comments and blank lines are kept for writing back. It checks line-numbered parse errors, the
 * add, set-password and remove changes, and the names and changes that are refused.
 */
#include "workgroup/Workgroup.h"

#include "reportrt/data/PasswordHash.h"

#include <gtest/gtest.h>

namespace qr::workgroup {
namespace {

// A hash made once: hashing is deliberately slow.
const QByteArray Hash = reportrt::hashPassword(QStringLiteral("sesame")).toLatin1();

TEST(WorkgroupTest, ReadsUsersAndWritesBackCommentsAndBlankLinesWhereTheyWere) {
    // Names may hold inner spaces, as "bo b". Comments, blank lines and indentation come back byte
    // for byte.
    const QByteArray text = "# staff.qwg\n\nann:" + Hash + "\n  # kept as written\nbo b:" + Hash + "\n";
    const Workgroup workgroup = Workgroup::fromText(text);
    EXPECT_EQ(workgroup.users(), (QStringList{"ann", "bo b"}));
    EXPECT_EQ(workgroup.toText(), text);
    // CRLF line ends are read but written back as LF.
    EXPECT_EQ(Workgroup::fromText("ann:" + Hash + "\r\n").toText(), "ann:" + Hash + "\n");
    EXPECT_EQ(Workgroup::fromText("").users(), QStringList());
}

TEST(WorkgroupTest, ALineTheRuntimeCannotReadIsReportedWithItsNumber) {
    const struct {
        QByteArray text;
        int line;
        const char* problem;
    } cases[] = {
        {"# users\nann " + Hash + "\n", 2, "there is no \":\""},
        {":" + Hash + "\n", 1, "the user name is empty"},
        {"ann:" + Hash + "\n\nann:" + Hash + "\n", 3, "\"ann\" is listed a second time"},
        {"ann:sesame\n", 1, "is not a password hash"},
        {"ann:\n", 1, "is not a password hash"},
        {"ann:" + Hash + "\nbo\xff:" + Hash + "\n", 2, "not UTF-8"},
        {"ann:" + Hash + " extra\n", 1, "is not a password hash"},
    };
    for (const auto& c : cases) {
        try {
            Workgroup::fromText(c.text);
            ADD_FAILURE() << c.text.toStdString();
        } catch (const CorruptWorkgroup& error) {
            EXPECT_EQ(error.line(), c.line) << c.text.toStdString();
            EXPECT_NE(std::string(error.what()).find(c.problem), std::string::npos) << error.what();
            // Every message begins with "line N: " for the reported line.
            EXPECT_TRUE(std::string(error.what()).starts_with("line " + std::to_string(c.line) + ": "));
        }
    }
}

TEST(WorkgroupTest, ChangesKeepEveryOtherLineAndHashWithTheRuntimesHashing) {
    Workgroup workgroup = Workgroup::fromText("# staff\nann:" + Hash + "\n");
    // New users are appended after the existing lines. setPassword rehashes in place, so the
    // comment stays first and the changed user's line keeps its position.
    workgroup.addUser("bo", "bo-pw");
    workgroup.setPassword("ann", "ann-pw");
    const Workgroup reread = Workgroup::fromText(workgroup.toText());
    EXPECT_EQ(reread.users(), (QStringList{"ann", "bo"}));
    EXPECT_TRUE(reread.toText().startsWith("# staff\nann:$argon2id$"));
    // Not "pw" alone: a random salt may hold those letters.
    EXPECT_FALSE(reread.toText().contains("bo-pw") || reread.toText().contains("ann-pw"));

    // Removing a user drops only that line; the comment stays.
    workgroup.removeUser("ann");
    EXPECT_EQ(workgroup.users(), QStringList{"bo"});
    EXPECT_TRUE(workgroup.toText().startsWith("# staff\nbo:$argon2id$"));
}

TEST(WorkgroupTest, RefusesNamesTheRuntimeCouldNotFindAndUsersThatDoNotFit) {
    Workgroup workgroup = Workgroup::fromText("ann:" + Hash + "\n");
    // Refused names are: empty, containing a colon, starting with '#', with a leading or trailing
    // space, with a line break, and one already present.
    for (const QString name : {"", "a:b", "#ann", " ann", "ann ", "an\nn", "ann"})
        EXPECT_THROW(workgroup.addUser(name, "pw"), RefusedChange) << name.toStdString();
    EXPECT_THROW(workgroup.setPassword("bo", "pw"), RefusedChange);
    EXPECT_THROW(workgroup.removeUser("bo"), RefusedChange);
    // Refused changes leave the text exactly as it was read.
    EXPECT_EQ(workgroup.toText(), "ann:" + Hash + "\n");
}

} // namespace
} // namespace qr::workgroup
