/*
 * Tests the report job's RunReport against a recording runtime that logs every call it receives as
 * a string. Each test compares that call log, the BatchOutcome it returns, or the Error it throws.
 * The fixture builds a small tree of report scripts: "sales.rpt" reads table Orders and holds
 * subreport Lines, which holds subreport Parts. makeJob gives each new job the script map and the
 * one shared recording. A test sets the job's public fields, runs it, and checks what reached the
 * runtime and in which order.
 */
#include "engine/clsCrystalReports.h"
#include "api/Error.h"
#include "support/RecordingRuntime.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace qr {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::ObjectScript;
using testing::ReportScript;

class ReportJobTest : public ::testing::Test {
  protected:
    ReportJobTest() {
        // A script gives tables as (name, database), sections as lists of objects written as a
        // kind number plus, for kind 5, a subreport name, then subreports by name, then a flag.
        // The trace reads subreportName only for kind 5 objects. Only the sales script sets the
        // flag, and only its report gets discardSavedData.
        ReportScript parts{{{"Parts", "db"}}, {}, {}, false};
        ReportScript lines{{{"Lines", "db"}}, {{{5, "Parts"}}}, {{"Parts", parts}}, false};
        ReportScript sales{{{"Orders", "db"}}, {{{2}, {5, "Lines"}}, {{1}}}, {{"Lines", lines}}, true};
        // " sales.rpt" maps to the same script so the untrimmed-name test finds a report to open.
        reports_ = {{"sales.rpt", sales}, {" sales.rpt", sales}, {"plain.rpt", ReportScript{}}};
    }

    // Every job built here writes into the same recording, so calls from several jobs in one test
    // pile up in one log.
    clsCrystalReports makeJob() {
        return clsCrystalReports(testing::makeRecordingApplication(reports_, recording_), ConnectionTrace());
    }

    // Returns the log from the first call equal to first through the end. If first was never
    // logged, std::find yields end and the result is empty.
    std::vector<std::string> callsAfter(const std::string& first) {
        auto& calls = recording_->calls;
        const auto start = std::find(calls.begin(), calls.end(), first);
        return {start, calls.end()};
    }

    std::map<std::string, ReportScript> reports_;
    std::shared_ptr<testing::Recording> recording_ = std::make_shared<testing::Recording>();
};

// The credentials reach every table of the report and of each nested subreport in walk order. The
// export options come only after the whole tree has been walked.
TEST_F(ReportJobTest, ExportRunsTheStepsInOrder) {
    auto job = makeJob();
    // The connection type is matched without regard to case; the failure test passes it in
    // capitals.
    job.DatabaseConnectionType("accessworkgroupsecurity");
    job.UserID = "bob";
    job.Password = "pw";
    job.ReportName = "sales.rpt";
    job.Destination = "export";
    job.FileType = "xls";
    // The spaces around the file name reach setDiskFileName unchanged.
    job.FileName = " out.xls ";
    // Each entry splits at its first '=', so "Note=a=b" becomes name Note and value "a=b". Every
    // value goes out quoted in one setParameterValues call.
    job.Parameters = {"Region=N", "Period=2026-11-01..today", "Note=a=b"};

    EXPECT_TRUE(job.RunReport().delivered());
    EXPECT_THAT(
        recording_->calls,
        ElementsAre(
            R"(openReport("sales.rpt"))", "report(sales.rpt).setParameterPrompting(false)",
            R"(report(sales.rpt).setParameterValues(Region="N", Period="2026-11-01..today", Note="a=b"))",
            "report(sales.rpt).discardSavedData", "report(sales.rpt).database",
            "report(sales.rpt).database.tables", "tables.count", "tables.item(1)",
            R"(table(Orders).setSessionInfo("bob", "pw"))", "report(sales.rpt).sections", "sections.count",
            "sections.item(1)", "objects.count", "objects.item(1)", "object.kind", "objects.item(2)",
            "object.kind", "object.subreportName", R"(report(sales.rpt).openSubreport("Lines"))",
            "report(Lines).database", "report(Lines).database.tables", "tables.count", "tables.item(1)",
            R"(table(Lines).setSessionInfo("bob", "pw"))", "report(Lines).sections", "sections.count",
            "sections.item(1)", "objects.count", "objects.item(1)", "object.kind", "object.subreportName",
            R"(report(Lines).openSubreport("Parts"))", "report(Parts).database",
            "report(Parts).database.tables", "tables.count", "tables.item(1)",
            R"(table(Parts).setSessionInfo("bob", "pw"))", "report(Parts).sections", "sections.count",
            "sections.item(2)", "objects.count", "objects.item(1)", "object.kind",
            "exportOptions.setDestinationType(1)", "exportOptions.setXlsColumnHeadings(true)",
            "exportOptions.setFormatType(27)", R"(exportOptions.setDiskFileName(" out.xls "))",
            "report(sales.rpt).exportReport(false)"));
    // Once every table has had it, the password field is emptied.
    EXPECT_EQ(job.Password, "") << "cleared once every table has it";
}

// Destination and file type match without regard to case. For xml the inline-schema option comes
// after setFormatType(36), while for xls the column-headings option comes before
// setFormatType(27).
TEST_F(ReportJobTest, XmlOptionFollowsTheFormatCode) {
    auto job = makeJob();
    job.ReportName = "plain.rpt";
    job.Destination = "EXPORT";
    job.FileType = "Xml";
    job.FileName = "x";
    job.RunReport();
    // callsAfter cuts off the open and walk steps, so only the export steps are compared.
    EXPECT_THAT(callsAfter("exportOptions.setDestinationType(1)"),
                ElementsAre("exportOptions.setDestinationType(1)", "exportOptions.setFormatType(36)",
                            "exportOptions.setXmlInlineSchema(true)", R"(exportOptions.setDiskFileName("x"))",
                            "report(plain.rpt).exportReport(false)"));
}

TEST_F(ReportJobTest, PrinterDestinationPrintsWithoutPrompt) {
    auto job = makeJob();
    job.ReportName = "plain.rpt";
    job.Destination = "Printer";
    EXPECT_TRUE(job.RunReport().delivered());
    // Printing is the last call, with prompting off. The dashes are how the recorder writes the
    // other arguments.
    EXPECT_EQ(recording_->calls.back(), "report(plain.rpt).printOut(false, -, -, -, -)");
}

// A name of only spaces counts as blank. It is refused before the runtime is touched, so the log
// stays empty.
TEST_F(ReportJobTest, BlankReportNameOpensNothing) {
    auto job = makeJob();
    job.ReportName = "   ";
    job.Destination = "EXPORT";
    EXPECT_EQ(job.RunReport().kind, BatchOutcome::Kind::BlankReportName);
    EXPECT_THAT(recording_->calls, IsEmpty());
}

// Both a name with no '=' and an empty name before '=' are refused, even after a valid entry. All
// parameters are checked before the report is opened. The outcome carries the offending entry as
// given.
TEST_F(ReportJobTest, ParameterWithoutNameOpensNothing) {
    for (const char* given : {"Region", "=N"}) {
        auto job = makeJob();
        job.ReportName = "sales.rpt";
        job.Destination = "EXPORT";
        job.Parameters = {"Period=today", given};
        const BatchOutcome outcome = job.RunReport();
        EXPECT_EQ(outcome.kind, BatchOutcome::Kind::MalformedParameter);
        EXPECT_EQ(outcome.value, given);
        // The recording is shared across both loop passes, so an empty log in the second pass also
        // shows the first pass sent nothing.
        EXPECT_THAT(recording_->calls, IsEmpty());
    }
}

// The blank check trims, but the name handed to openReport is not trimmed.
TEST_F(ReportJobTest, ReportNameIsHandedOverUntrimmed) {
    auto job = makeJob();
    job.ReportName = " sales.rpt";
    job.Destination = "nowhere";
    const BatchOutcome outcome = job.RunReport();
    EXPECT_EQ(recording_->calls.front(), R"(openReport(" sales.rpt"))");
    // The unknown destination is found only after the report is opened and walked. The log ends at
    // the walk's last object.kind, with no print or export call.
    EXPECT_EQ(outcome.kind, BatchOutcome::Kind::UnknownDestination);
    EXPECT_EQ(outcome.value, "nowhere");
    EXPECT_EQ(recording_->calls.back(), "object.kind") << "nothing may be sent";
}

TEST_F(ReportJobTest, UnknownFileTypeExportsNothing) {
    auto job = makeJob();
    job.ReportName = "plain.rpt";
    job.Destination = "EXPORT";
    // A leading dot makes the type unknown. The loop checks that no logged call, option or export,
    // contains "export".
    job.FileType = ".pdf";
    const BatchOutcome outcome = job.RunReport();
    EXPECT_EQ(outcome.kind, BatchOutcome::Kind::UnknownFileType);
    EXPECT_EQ(outcome.value, ".pdf");
    for (const std::string& call : recording_->calls)
        EXPECT_EQ(call.find("export"), std::string::npos) << call;
}

TEST_F(ReportJobTest, RuntimeFailureStopsTheRunBeforeAnythingIsSent) {
    // The recording makes the named call throw an Error with this number.
    recording_->failures["table(Lines).setSessionInfo"] = 20535;
    auto job = makeJob();
    job.DatabaseConnectionType("ACCESSWORKGROUPSECURITY");
    job.ReportName = "sales.rpt";
    job.Destination = "EXPORT";
    job.FileType = "CSV";
    try {
        job.RunReport();
        // The Error must come out of RunReport rather than be turned into an outcome.
        FAIL() << "the logon failure was swallowed";
    } catch (const Error& error) {
        EXPECT_EQ(error.number(), 20535);
    }
    // UserID and Password were never set, so the session info is empty strings. The failing call
    // is logged and nothing after it.
    EXPECT_EQ(recording_->calls.back(), R"(table(Lines).setSessionInfo("", ""))");
}

} // namespace
} // namespace qr
