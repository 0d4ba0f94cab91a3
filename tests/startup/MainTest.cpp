#include "startup/Main.h"
#include "support/RecordingRuntime.h"

#include <gtest/gtest.h>

#include <sstream>

namespace qr {
namespace {

using testing::ReportScript;

struct RunResult {
    int status;
    std::string out;
    std::string err;
};

class MainTest : public ::testing::Test {
  protected:
    RunResult run(const std::vector<std::string>& tokens) {
        std::ostringstream out, err;
        StartupContext context{out, err, [this] {
                                   ++runtimesOpened_;
                                   return testing::makeRecordingApplication(
                                       {{"sales.rpt", ReportScript{{{"Orders", "db"}}, {}, {}, false}}},
                                       recording_);
                               }};
        const int status = Main(tokens, context);
        return {status, out.str(), err.str()};
    }

    std::shared_ptr<testing::Recording> recording_ = std::make_shared<testing::Recording>();
    int runtimesOpened_ = 0;
};

TEST_F(MainTest, DeliveredExportExitsZeroQuietly) {
    const RunResult result = run({"-b", "-rn", "sales.rpt", "-d", "export", "-ft", "csv", "-fn", "out.csv"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(recording_->calls.back(), "report(sales.rpt).exportReport(false)");
}

TEST_F(MainTest, EachFailureHasItsStatusAndOneLine) {
    struct Case {
        std::vector<std::string> tokens;
        std::map<std::string, long> failures;
        int status;
        std::string line;
    };
    const std::vector<Case> cases = {
        {{"-b", "-rn"}, {}, 64, "quillrun: switch \"-rn\" needs a value\n"},
        {{"-b"}, {}, 64, "quillrun: no report name given (-rn): \"\"\n"},
        {{"-b", "-rn", "sales.rpt", "-d", "fax\x1b"},
         {},
         64,
         "quillrun: unknown destination \"fax\\x1b\" (use EXPORT, PRINTER or EMAIL)\n"},
        {{"-b", "-rn", "sales.rpt", "-d", "EXPORT", "-ft", "doc"},
         {},
         64,
         "quillrun: unknown export file type"},
        {{"-b", "-rn", "sales.rpt", "-d", "EXPORT", "-ft", "csv"},
         {{"openReport", 20525}},
         66,
         "quillrun: error 20525 from Recording runtime: scripted failure of openReport\n"},
        {{"-b", "-rn", "sales.rpt", "-d", "EXPORT", "-ft", "csv", "-dc", "odbc", "-pw", "hunter2"},
         {{"table(Orders).setLogOnInfo", 20535}},
         77,
         "quillrun: error 20535"},
        {{"-b", "-rn", "sales.rpt", "-d", "PRINTER"},
         {{"report(sales.rpt).printOut", 20599}},
         69,
         "quillrun: error 20599"},
        {{"-b", "-rn", "sales.rpt", "-d", "EXPORT", "-ft", "csv"},
         {{"report(sales.rpt).exportReport", 20550}},
         73,
         "quillrun: error 20550"},
        {{"-b", "-rn", "sales.rpt", "-d", "EXPORT", "-ft", "csv"},
         {{"report(sales.rpt).exportReport", 20534}},
         70,
         "quillrun: error 20534"},
        {{}, {}, 69, "quillrun: the interactive window is not available"},
    };
    for (const Case& c : cases) {
        recording_->failures = c.failures;
        const RunResult result = run(c.tokens);
        EXPECT_EQ(result.status, c.status) << result.err;
        EXPECT_EQ(result.err.rfind(c.line, 0), 0U) << result.err;
        EXPECT_EQ(result.err.find("hunter2"), std::string::npos);
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    }
}

TEST_F(MainTest, HelpAndVersionRunNothing) {
    const RunResult help = run({"-b", "-rn", "sales.rpt", "-d", "PRINTER", "/?"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(std::count(help.out.begin(), help.out.end(), '\n'), 15);
    EXPECT_EQ(help.out.substr(0, 19), "/b     -     Batch\n");
    EXPECT_EQ(run({"--help"}).status, 0);
    EXPECT_EQ(run({"--version"}).out.rfind("quillrun ", 0), 0U);
    EXPECT_EQ(runtimesOpened_, 0);
}

TEST_F(MainTest, WindowsOpenOnlyWithoutABatchSwitch) {
    int helpWindows = 0;
    int mainWindows = 0;
    bool display = true;
    std::ostringstream out, err;
    StartupContext context{out,
                           err,
                           [] { return std::unique_ptr<runtime::Application>(); },
                           {},
                           [&] {
                               helpWindows += display ? 1 : 0;
                               return display;
                           },
                           [&] {
                               ++mainWindows;
                               return Ending{};
                           }};
    for (const std::vector<std::string>& interactive :
         std::vector<std::vector<std::string>>{{}, {"sales.rpt"}, {"-d", "PRINTER", "-u", "sa"}})
        EXPECT_EQ(Main(interactive, context), 0);
    EXPECT_EQ(mainWindows, 3);
    EXPECT_EQ(Main({"-b", "-rn", "sales.rpt", "-h"}, context), 0);
    EXPECT_EQ(helpWindows, 1);
    EXPECT_EQ(out.str(), "");
    display = false;
    EXPECT_EQ(Main({"/?"}, context), 0);
    const std::string printed = out.str();
    EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 15) << "printed without a display";
    EXPECT_EQ(mainWindows, 3);
}

TEST_F(MainTest, ValuesReachTheJobByDestination) {
    run({"-b", "-d", "PRINTER", "-rn", "sales.rpt", "-fn", "ignored.csv", "-ft", "csv"});
    EXPECT_EQ(recording_->calls.back(), "report(sales.rpt).printOut(false, -, -, -, -)");
    for (const std::string& call : recording_->calls)
        EXPECT_EQ(call.find("ignored"), std::string::npos) << call;
}

} // namespace
} // namespace qr
