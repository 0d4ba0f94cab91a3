/*
 * Tests of report runs whose destination is e-mail, against recording doubles for the report
 * runtime and the mail session. Each job exports plain.rpt to a csv file and then mails it; the
 * tests check the export call, the session's calls, each message's address and attachment, and the
 * outcome when a recipient is refused or the mail settings are bad. Shown messages go to a string
 * stream, so tests can read them and no box appears.
 */
#include "engine/clsCrystalReports.h"
#include "support/RecordingMailSession.h"
#include "support/RecordingRuntime.h"
#include "util/funcMsgBox.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

namespace qr {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Pair;

class MailReportTest : public ::testing::Test {
  protected:
    // Uninstalling in the destructor matters: the global presenter would otherwise point at this
    // fixture's destroyed presenter in later tests.
    MailReportTest() { installMessagePresenter(&presenter_); }
    ~MailReportTest() override { installMessagePresenter(nullptr); }

    // Every mail setting is filled but no recipient is; tests add recipients or overwrite fields
    // before RunReport. All jobs share the fixture's recordings, so calls from several jobs
    // accumulate.
    std::unique_ptr<clsCrystalReports> makeJob() {
        auto made = std::make_unique<clsCrystalReports>(
            testing::makeRecordingApplication({{"plain.rpt", testing::ReportScript{}}}, runtime_),
            ConnectionTrace(), testing::makeRecordingMailSession(mail_));
        clsCrystalReports& job = *made;
        job.ReportName = "plain.rpt";
        job.Destination = "Email";
        job.FileType = "csv";
        job.FileName = "/srv/out/sales.csv";
        job.EmailSystem = "smtp";
        job.eMailProfile = "office";
        job.Subject = "Sales";
        return made;
    }

    // The second element of each message's first recipient pair is the address as handed to the
    // mail session.
    std::vector<std::string> addressesSent() const {
        std::vector<std::string> addresses;
        for (const auto& message : mail_->sent)
            addresses.push_back(message.recipients.at(0).second);
        return addresses;
    }

    std::shared_ptr<testing::Recording> runtime_ = std::make_shared<testing::Recording>();
    std::shared_ptr<testing::MailRecording> mail_ = std::make_shared<testing::MailRecording>();
    std::ostringstream shown_;
    StreamMessagePresenter presenter_{shown_};
};

// The mail system name matches in any case, a blank-only To1 is skipped, and each other recipient
// gets its own message with an "SMTP:" prefix, all within one logon.
TEST_F(MailReportTest, ExportsThenSendsOneMessagePerNonBlankRecipientInOneSession) {
    auto job = makeJob();
    job->EmailSystem = "ExChAnGe";
    job->To1 = "   ";
    job->To2 = "ann@example.org";
    job->CC2 = "cy@example.org";
    EXPECT_TRUE(job->RunReport().delivered());

    EXPECT_EQ(runtime_->calls.back(), "report(plain.rpt).exportReport(false)");
    EXPECT_THAT(mail_->calls, ElementsAre("open session", "logon(office)", "logoff"));
    EXPECT_THAT(addressesSent(), ElementsAre("SMTP:ann@example.org", "SMTP:cy@example.org"));
    for (const auto& message : mail_->sent) {
        EXPECT_EQ(message.subject, "Sales");
        EXPECT_EQ(message.text, "");
        EXPECT_THAT(message.attachments, ElementsAre(Pair("sales.csv", "/srv/out/sales.csv")));
    }
}

// With MAPI, addresses pass without prefix; with no recipients the session still opens, logs on
// and logs off, and nothing is sent.
TEST_F(MailReportTest, MapiPassesAddressesUnchangedAndBlankRecipientsSendNothing) {
    auto job = makeJob();
    job->EmailSystem = "mapi";
    EXPECT_TRUE(job->RunReport().delivered());
    EXPECT_THAT(mail_->calls, ElementsAre("open session", "logon(office)", "logoff"));
    EXPECT_THAT(mail_->sent, IsEmpty());

    auto second = makeJob();
    second->EmailSystem = "MAPI";
    second->To3 = "Ann Example";
    second->RunReport();
    EXPECT_THAT(addressesSent(), ElementsAre("Ann Example"));
}

// The refused address comes back without its prefix as the outcome's value, the other recipient is
// still mailed, and the error box shows the error's number.
TEST_F(MailReportTest, ARefusedRecipientFailsTheRunAfterTheOthersAreSent) {
    mail_->refusedAddresses = {"SMTP:nobody@example.org"};
    auto job = makeJob();
    job->To1 = "nobody@example.org";
    job->To2 = "ann@example.org";
    const BatchOutcome outcome = job->RunReport();
    EXPECT_EQ(outcome.kind, BatchOutcome::Kind::MailFailed);
    EXPECT_EQ(outcome.value, "nobody@example.org");
    EXPECT_THAT(addressesSent(), ElementsAre("SMTP:ann@example.org"));
    EXPECT_THAT(shown_.str(), ::testing::HasSubstr("Error Number:  30105"));
}

// An unknown system, padded "SMTP " included, is found only after the export, while a blank file
// name stops before it; neither opens a mail session.
TEST_F(MailReportTest, BadMailValuesStopBeforeAnyMail) {
    struct Case {
        std::string emailSystem;
        std::string fileName;
        BatchOutcome::Kind kind;
        bool exported;
    };
    for (const Case& c : {Case{"", "/srv/out/sales.csv", BatchOutcome::Kind::UnknownMailSystem, true},
                          Case{"SMTP ", "/srv/out/sales.csv", BatchOutcome::Kind::UnknownMailSystem, true},
                          Case{"SMTP", "   ", BatchOutcome::Kind::BlankFileName, false}}) {
        // Cleared so the last call is this job's; the mail recording is kept, since any mail call
        // in any case fails the final check.
        runtime_->calls.clear();
        auto job = makeJob();
        job->EmailSystem = c.emailSystem;
        job->FileName = c.fileName;
        job->To1 = "ann@example.org";
        EXPECT_EQ(job->RunReport().kind, c.kind) << c.emailSystem;
        EXPECT_EQ(runtime_->calls.back() == "report(plain.rpt).exportReport(false)", c.exported)
            << c.emailSystem;
    }
    EXPECT_THAT(mail_->calls, IsEmpty());
}

} // namespace
} // namespace qr
