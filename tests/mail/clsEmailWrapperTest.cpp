/*
 * Tests clsEmailWrapper against a recording mail session. The recording logs session calls and
 * keeps each sent message: its subject, its recipients as (name, address) pairs, its text and its
 * attachments as (name, path) pairs. It can also refuse listed addresses. The fixture installs a
 * presenter that captures every shown error in shown_, so tests can tell errors that are only
 * shown, where the send returns false, from errors that are thrown.
 */
#include "mail/clsEmailWrapper.h"
#include "api/Error.h"
#include "support/RecordingMailSession.h"
#include "util/funcMsgBox.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace qr {
namespace {

using ::testing::ElementsAre;
using ::testing::Pair;

class MailWrapperTest : public ::testing::Test {
  protected:
    // Installed in the constructor and removed in the destructor, so a shown message never reaches
    // a presenter that has been destroyed.
    MailWrapperTest() { installMessagePresenter(&presenter_); }
    ~MailWrapperTest() override {
        installMessagePresenter(nullptr);
        std::filesystem::remove_all(folder_);
    }

    std::string writeFile(const std::string& name, const std::string& content) {
        std::filesystem::create_directories(folder_);
        const std::string path = (folder_ / name).string();
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }

    // Members are built in this order: the recording before the wrapper made from it, and shown_
    // before the presenter that writes to it.
    std::shared_ptr<testing::MailRecording> recording_ = std::make_shared<testing::MailRecording>();
    clsEmailWrapper wrapper_{testing::makeRecordingMailSession(recording_)};
    std::ostringstream shown_;
    StreamMessagePresenter presenter_{shown_};
    std::filesystem::path folder_ =
        std::filesystem::temp_directory_path() / ("mailwrapper-" + std::to_string(getpid()));
};

// Only the exact text "SMTP" stores the "SMTP:" prefix. Lower case, a trailing space, empty text
// and other names all store an empty prefix.
TEST_F(MailWrapperTest, OnlyExactSmtpGivesTheAddressPrefix) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"SMTP", "SMTP:"}, {"smtp", ""}, {"SMTP ", ""}, {"", ""}, {"EXCHANGE", ""}};
    for (const auto& [given, stored] : cases) {
        wrapper_.EmailTransport(given);
        EXPECT_EQ(wrapper_.EmailTransport(), stored) << given;
    }
}

// Attachments added once go out with every later message. Each is named by the last part of its
// path, for '/' and '\' separators alike.
TEST_F(MailWrapperTest, EveryMessageCarriesEveryAttachmentUnderItsFileName) {
    wrapper_.EmailTransport("SMTP");
    wrapper_.ProfileName = "office";
    wrapper_.StartSession();
    wrapper_.AddAttachment("/srv/out/sales.csv");
    wrapper_.AddAttachment(R"(C:\out\q1.pdf)");
    wrapper_.MsgSubject = "Sales";
    for (const char* address : {"ann@example.org", "bob@example.org", "cy@example.org"}) {
        wrapper_.MsgSendToEmailAddress = address;
        EXPECT_TRUE(wrapper_.SendEmailMessage());
    }
    wrapper_.EndSession();

    // Sends are not logged as session calls; only opening, logon with the profile and logoff
    // appear.
    EXPECT_THAT(recording_->calls, ElementsAre("open session", "logon(office)", "logoff"));
    ASSERT_EQ(recording_->sent.size(), 3u);
    for (const auto& message : recording_->sent) {
        EXPECT_EQ(message.subject, "Sales");
        EXPECT_THAT(message.attachments,
                    ElementsAre(Pair("sales.csv", "/srv/out/sales.csv"), Pair("q1.pdf", R"(C:\out\q1.pdf)")));
    }
    // With the SMTP prefix the address gets "SMTP:", and the name falls back to the bare address.
    EXPECT_THAT(recording_->sent[1].recipients, ElementsAre(Pair("bob@example.org", "SMTP:bob@example.org")));
}

// A name of only spaces falls back to the address. With no body the text is empty.
TEST_F(MailWrapperTest, NameFallsBackToAddressAndBodyToText) {
    wrapper_.StartSession();
    wrapper_.MsgSendToEmailAddress = "ann@example.org";
    wrapper_.MsgSendToName = "   ";
    EXPECT_TRUE(wrapper_.SendEmailMessage());
    wrapper_.MsgSendToName = "Ann Example";
    wrapper_.MsgBodyText = "plain body";
    EXPECT_TRUE(wrapper_.SendEmailMessage());
    // The path is trimmed and the file read. A trace of the content: the leading "\n\r\n" is
    // dropped, each "\r" or "\n" line end becomes "\r\n", "\n\n" gives an empty line, and the
    // final "\n" is dropped. The result, "<p>one</p>\r\ntwo\r\n\r\nthree", replaces the plain
    // body.
    wrapper_.HTMLEmailFile(" " + writeFile("body.html", "\n\r\n<p>one</p>\rtwo\n\nthree\n") + " ");
    EXPECT_TRUE(wrapper_.SendEmailMessage());

    ASSERT_EQ(recording_->sent.size(), 3u);
    EXPECT_THAT(recording_->sent[0].recipients, ElementsAre(Pair("ann@example.org", "ann@example.org")));
    EXPECT_EQ(recording_->sent[0].text, "");
    EXPECT_THAT(recording_->sent[1].recipients, ElementsAre(Pair("Ann Example", "ann@example.org")));
    EXPECT_EQ(recording_->sent[1].text, "plain body");
    EXPECT_EQ(wrapper_.HTMLEmailFile(), "<p>one</p>\r\ntwo\r\n\r\nthree");
    EXPECT_EQ(recording_->sent[2].text, "<p>one</p>\r\ntwo\r\n\r\nthree");
}

TEST_F(MailWrapperTest, FailuresOfOneMessageAreShownAndGiveFalse) {
    // Sending before StartSession returns false rather than throwing.
    EXPECT_FALSE(wrapper_.SendEmailMessage());
    wrapper_.StartSession();
    recording_->refusedAddresses = {"nobody@example.org"};
    wrapper_.MsgSendToEmailAddress = "nobody@example.org";
    // A refused address gives false, and the error shows procedure, number, source and
    // description. The next message still goes out.
    EXPECT_FALSE(wrapper_.SendEmailMessage());
    wrapper_.MsgSendToEmailAddress = "ann@example.org";
    EXPECT_TRUE(wrapper_.SendEmailMessage());

    EXPECT_EQ(recording_->sent.size(), 1u);
    EXPECT_THAT(
        shown_.str(),
        ::testing::HasSubstr("quillrun: Error Occurred in Procedure:  clsEmailWrapper.SendEmailMessage / "
                             "Error Number:  30105 / Error Source:  test server / Error Description:  550 "
                             "no such user: nobody@example.org\n"));
}

// These errors are not trapped and shown. They reach the caller: an unreadable body file,
// EndSession with no session, and StartSession with an empty session factory.
TEST_F(MailWrapperTest, UntrappedFailuresReachTheCaller) {
    EXPECT_THROW(wrapper_.HTMLEmailFile("/no/such/file.html"), Error);
    EXPECT_THROW(wrapper_.EndSession(), Error);
    clsEmailWrapper withoutSession({});
    EXPECT_THROW(withoutSession.StartSession(), Error);
}

} // namespace
} // namespace qr
