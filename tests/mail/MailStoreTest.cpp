/*
 * Runs clsEmailWrapper end to end with the real messaging session against a Maildir store inside a
 * per-process temporary folder. The fixture writes a profile file naming a local profile "archive"
 * and points QUILLRUN_MAIL_PROFILES at it. It then sends three messages carrying one CSV
 * attachment, with subjects Sales, Other and Sales, all to the store's inbox. After that it makes
 * a ".Done" Maildir folder and starts a session on wrapper_. The tests check how GetAttachments
 * saves and moves messages, how DoSendReceive delivers the outbox, and how a line break in a
 * header is refused.
 */
#include "api/Error.h"
#include "mail/clsEmailWrapper.h"
#include "messaging/MailSession.h"
#include "util/funcMsgBox.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace qr {
namespace {

namespace fs = std::filesystem;

// Reads the whole file as bytes; a file that cannot be opened yields an empty string.
std::string contentOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A local profile "archive" whose Maildir store holds messages sent to it through the wrapper.
class MailStoreTest : public ::testing::Test {
  protected:
    MailStoreTest() {
        fs::create_directories(out_);
        std::ofstream(root_ / "profiles") << "[archive]\nsend = local\nstore = " << store_.string() << "\n";
        // The last argument 1 replaces any value already in the environment, so every fixture
        // points at its own file.
        setenv("QUILLRUN_MAIL_PROFILES", (root_ / "profiles").c_str(), 1);
        // Written in binary with CRLF line ends, so the tests can check the saved attachment byte
        // for byte.
        std::ofstream(root_ / "report.csv", std::ios::binary) << "a,b\r\n1,2\r\n";

        clsEmailWrapper sender(messaging::createMailSession);
        sender.ProfileName = "archive";
        sender.StartSession();
        sender.AddAttachment((root_ / "report.csv").string());
        sender.MsgSendToEmailAddress = "me@localhost";
        // Two messages share the subject Sales and one differs, so a subject filter must pick out
        // exactly two.
        for (const char* subject : {"Sales", "Other", "Sales"}) {
            sender.MsgSubject = subject;
            EXPECT_TRUE(sender.SendEmailMessage());
        }
        sender.EndSession();
        // Each Maildir folder needs cur, new and tmp. ".Done" is made here as a target for the
        // moves.
        for (const char* part : {"cur", "new", "tmp"})
            fs::create_directories(store_ / ".Done" / part);
        // wrapper_ is a member and is already built when the body runs, so its session starts only
        // after the messages are in the store.
        wrapper_.ProfileName = "archive";
        wrapper_.StartSession();
    }
    ~MailStoreTest() override {
        unsetenv("QUILLRUN_MAIL_PROFILES");
        fs::remove_all(root_);
    }

    // Counts messages in cur and new only. The folder passed as the store root itself is the
    // inbox.
    std::size_t messagesIn(const fs::path& folder) {
        std::size_t count = 0;
        for (const char* part : {"cur", "new"})
            count += std::distance(fs::directory_iterator(folder / part), fs::directory_iterator());
        return count;
    }

    // The process id in the name keeps parallel test processes out of each other's folders.
    fs::path root_ = fs::temp_directory_path() / ("mailstore-" + std::to_string(getpid()));
    fs::path store_ = root_ / "store";
    fs::path out_ = root_ / "out";
    clsEmailWrapper wrapper_{messaging::createMailSession};
};

// The existing report.csv is left alone. The two Sales attachments take the extension's place with
// .001 and .002. Both Sales messages move to .Done and only Other stays in the inbox.
TEST_F(MailStoreTest, SavesUnderNumberedNamesAndMovesEachMessage) {
    std::ofstream(out_ / "report.csv") << "kept";
    wrapper_.SupportMultipleFiles = true;
    wrapper_.WriteToFile = (out_ / "report.csv").string();
    wrapper_.GetAttachments("archive", "Inbox", "Sales", "Done", 1);

    EXPECT_EQ(contentOf(out_ / "report.csv"), "kept");
    EXPECT_EQ(contentOf(out_ / "report.001"), "a,b\r\n1,2\r\n");
    EXPECT_EQ(contentOf(out_ / "report.002"), "a,b\r\n1,2\r\n");
    EXPECT_EQ(messagesIn(store_ / ".Done"), 2u);
    EXPECT_EQ(messagesIn(store_), 1u);
}

// With source and target the same folder, each of the two Sales messages is handled once. The
// first takes the free name sales.csv, the second sales.001, and no sales.002 appears. All three
// messages stay.
TEST_F(MailStoreTest, AMoveIntoTheSameFolderHandlesEachMessageOnce) {
    wrapper_.WriteToFile = (out_ / "sales.csv").string();
    wrapper_.SupportMultipleFiles = true;
    wrapper_.GetAttachments("archive", "Inbox", "Sales", "Inbox", 1);
    EXPECT_TRUE(fs::exists(out_ / "sales.csv"));
    EXPECT_TRUE(fs::exists(out_ / "sales.001"));
    EXPECT_FALSE(fs::exists(out_ / "sales.002"));
    EXPECT_EQ(messagesIn(store_), 3u);
}

// A target with no extension gets ".001" appended. The existing file of that name keeps its
// content.
TEST_F(MailStoreTest, NeverReplacesAFileTheListingMisses) {
    std::ofstream(out_ / "report") << "kept";
    wrapper_.SupportMultipleFiles = true;
    wrapper_.WriteToFile = (out_ / "report").string();
    wrapper_.GetAttachments("archive", "Inbox", "Other", "Done", 1);
    EXPECT_EQ(contentOf(out_ / "report"), "kept");
    EXPECT_EQ(contentOf(out_ / "report.001"), "a,b\r\n1,2\r\n");
}

// An unknown profile and an unknown folder both throw. After all three calls an attachment was
// saved to x.csv, yet no message has left the inbox.
TEST_F(MailStoreTest, UnknownStoreOrFolderFailsAndAMissingTargetStopsAtTheMove) {
    wrapper_.WriteToFile = (out_ / "x.csv").string();
    EXPECT_THROW(wrapper_.GetAttachments("nosuch", "Inbox", "Sales", "Done", 1), Error);
    EXPECT_THROW(wrapper_.GetAttachments("archive", "Nowhere", "Sales", "Done", 1), Error);
    EXPECT_THROW(wrapper_.GetAttachments("archive", "Inbox", "Sales", "Done", 3), Error);
    EXPECT_EQ(contentOf(out_ / "x.csv"), "a,b\r\n1,2\r\n");
    EXPECT_EQ(messagesIn(store_), 3u);
}

// Every message the fixture sent was also kept in .Sent. Copying one into .Outbox/new queues it;
// DoSendReceive empties the outbox, files the message in .Sent and delivers it to the inbox.
TEST_F(MailStoreTest, SentMessagesAreKeptAndTheOutboxIsDeliveredOnRequest) {
    EXPECT_EQ(messagesIn(store_ / ".Sent"), 3u);
    fs::copy(fs::directory_iterator(store_ / ".Sent" / "cur")->path(),
             store_ / ".Outbox" / "new" / "waiting");
    wrapper_.DoSendReceive();
    EXPECT_EQ(messagesIn(store_ / ".Outbox"), 0u);
    EXPECT_EQ(messagesIn(store_ / ".Sent"), 4u);
    EXPECT_EQ(messagesIn(store_), 4u);
}

TEST_F(MailStoreTest, AnAttachmentGivenByABareFileNameKeepsItsName) {
    const fs::path before = fs::current_path();
    // The bare name resolves against this working folder; the folder is restored right after
    // sending.
    fs::current_path(root_);
    clsEmailWrapper sender(messaging::createMailSession);
    sender.ProfileName = "archive";
    sender.StartSession();
    sender.AddAttachment("report.csv");
    sender.MsgSubject = "Bare";
    sender.MsgSendToEmailAddress = "me@localhost";
    EXPECT_TRUE(sender.SendEmailMessage());
    fs::current_path(before);

    wrapper_.WriteToFile = (out_ / "bare.csv").string();
    wrapper_.GetAttachments("archive", "Inbox", "Bare", "Done", 1);
    EXPECT_EQ(contentOf(out_ / "bare.csv"), "a,b\r\n1,2\r\n");
    const fs::path moved = fs::directory_iterator(store_ / ".Done" / "new")->path();
    // The moved message lands in .Done/new and still names the attachment by its bare file name.
    EXPECT_NE(contentOf(moved).find("filename=report.csv"), std::string::npos);
}

// A carriage return, a line feed or both in subject, address or name each make that send return
// false. The error is shown through the installed presenter rather than thrown.
TEST_F(MailStoreTest, ALineBreakInAHeaderFailsThatMessageOnly) {
    std::ostringstream shown;
    StreamMessagePresenter presenter(shown);
    installMessagePresenter(&presenter);
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Sales\r\nBcc: victim@example.org", "me@localhost"},
        {"Sales", "me@localhost\nBcc: victim@example.org"},
    };
    for (const auto& [subject, address] : cases) {
        wrapper_.MsgSubject = subject;
        wrapper_.MsgSendToEmailAddress = address;
        EXPECT_FALSE(wrapper_.SendEmailMessage());
    }
    // After the loop the subject is the plain "Sales" and the address is reset, so only the name
    // carries a line break here.
    wrapper_.MsgSendToName = "Ann\rBcc: victim@example.org";
    wrapper_.MsgSendToEmailAddress = "me@localhost";
    EXPECT_FALSE(wrapper_.SendEmailMessage());
    installMessagePresenter(nullptr);

    // No refused message reached the inbox or was left waiting in the outbox.
    EXPECT_EQ(messagesIn(store_), 3u);
    EXPECT_EQ(messagesIn(store_ / ".Outbox"), 0u);
    EXPECT_NE(shown.str().find("Error Number:  30106"), std::string::npos) << shown.str();
}

} // namespace
} // namespace qr
