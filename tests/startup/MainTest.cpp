/*
 * Tests Main end to end through a StartupContext whose two streams capture stdout and stderr and
 * whose factory returns a recording application that knows only "sales.rpt". Each test reads the
 * exit status, the text written, and the runtime calls the recording logged. The fixture also
 * supplies the environment from a map, logs which argument indexes Main asks to forget, and counts
 * password holds. CredentialsTest adds a private config folder, so the order in which a password
 * is found in switch, environment and credentials file can be checked.
 */
#include "startup/Main.h"
#include "startup/SwitchHelp.h"
#include "support/RecordingRuntime.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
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
    // Fresh streams for each call; the factory counts an opening only when Main actually asks for
    // a runtime.
    RunResult run(const std::vector<std::string>& tokens) {
        std::ostringstream out, err;
        StartupContext context{out, err, [this] {
                                   ++runtimesOpened_;
                                   return testing::makeRecordingApplication(
                                       {{"sales.rpt", ReportScript{{{"Orders", "db"}}, {}, {}, false}}},
                                       recording_);
                               }};
        // A name absent from environment_ gives nullopt, distinct from a variable set to "".
        context.environment = [this](const std::string& name) -> std::optional<std::string> {
            const auto found = environment_.find(name);
            return found == environment_.end() ? std::nullopt : std::optional(found->second);
        };
        // Records indexes rather than touching the real process arguments.
        context.forgetArgument = [this](std::size_t index) { forgotten_.push_back(index); };
        context.holdingPasswords = [this] { ++passwordHolds_; };
        const int status = Main(tokens, context);
        return {status, out.str(), err.str()};
    }

    // Shared with every application the factory builds, so failures set before a run and calls
    // logged during it survive across runs.
    std::shared_ptr<testing::Recording> recording_ = std::make_shared<testing::Recording>();
    int runtimesOpened_ = 0;
    std::map<std::string, std::string> environment_;
    std::vector<std::size_t> forgotten_;
    int passwordHolds_ = 0;
};

TEST_F(MainTest, DeliveredExportExitsZeroQuietly) {
    // Lowercase destination and file type are accepted, and the export is the last runtime call.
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
    // Status 64 marks refusals before anything runs, 66 a report that fails to open, and 77 a
    // failed table logon. 69 covers a failed print or a missing interactive window, 73 and 70 tell
    // two export errors apart, and 78 is a credentials problem. Control bytes and invalid UTF-8
    // are shown escaped.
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
        {{"-b", "-rn", "sales.rpt", "-d", "EXPORT", "-ft", "csv", "-fn", "out.csv"},
         {{"openReport", 20525}},
         66,
         "quillrun: error 20525 from Recording runtime: scripted failure of openReport\n"},
        {{"-b", "-rn", "sales.rpt", "-d", "EXPORT", "-ft", "csv", "-fn", "out.csv", "-dc", "odbc", "-pw",
          "hunter2"},
         {{"table(Orders).setLogOnInfo", 20535}},
         77,
         "quillrun: error 20535"},
        {{"-b", "-rn", "sales.rpt", "-d", "PRINTER"},
         {{"report(sales.rpt).printOut", 20599}},
         69,
         "quillrun: error 20599"},
        {{"-b", "-rn", "sales.rpt", "-d", "EXPORT", "-ft", "csv", "-fn", "out.csv"},
         {{"report(sales.rpt).exportReport", 20550}},
         73,
         "quillrun: error 20550"},
        {{"-b", "-rn", "sales.rpt", "-d", "EXPORT", "-ft", "csv", "-fn", "out.csv"},
         {{"report(sales.rpt).exportReport", 20534}},
         70,
         "quillrun: error 20534"},
        {{}, {}, 69, "quillrun: the interactive window is not available"},
        {{"-b", "-rn", "sales.rpt", "-d", "EXPORT", "-ft", "csv"},
         {},
         64,
         "quillrun: no file name given (-fn)"},
        {{"-b", "-rn", "sales.rpt", "-d", "EMAIL", "-ft", "csv", "-fn", " "},
         {},
         64,
         "quillrun: no file name given (-fn)"},
        {{"-b", "-rn", "sales.rpt", "-pw", "-hunter2"},
         {},
         64,
         "quillrun: switch \"-pw\" needs a value that"},
        {{"-b", "-rn", "sales.rpt", "-password", "hunter1", "hunter2"},
         {},
         64,
         "quillrun: unknown word (not shown) after the value of \"-password\""},
        {{"-b", "-rn", "sales.rpt", "-d", "EXPORT", "-ft", "csv", "-fn", "/srv/out/my", "report.csv"},
         {},
         64,
         "quillrun: unknown word \"report.csv\" after the value of \"-fn\": nothing was run (a value holding "
         "spaces goes in square brackets or quotes)\n"},
        {{"-b", "-rn", "sales.rpt", "-d", "EXPORT", "-ftt", "csv"},
         {},
         64,
         "quillrun: unknown word \"-ftt\" on the command line"},
        {{"-b", "-rn", "sales.rpt", "-pw=hunter2"},
         {},
         64,
         "quillrun: unknown word (not shown: it may hold a password) on the command line"},
        {{"-b", "-rn", "sales.rpt", "--password=hunter2"},
         {},
         64,
         "quillrun: unknown word (not shown: it may hold a password) on the command line"},
        {{"-b", "-rn", "sales.rpt", "-u", "-pw:hunter2"},
         {},
         64,
         "quillrun: switch \"-u\" needs a value, not the word after it (not shown"},
        {{"-b", "-rn", "sales.rpt", "-d", "EXPORT", "-ft", "csv", "-fn", "out\xff.csv"},
         {},
         64,
         "quillrun: the name after \"-fn\", \"out\\xff.csv\", is not valid UTF-8: nothing was run"},
    };
    for (const Case& c : cases) {
        // The cases share one fixture, so each resets the scripted failures and the call log.
        recording_->failures = c.failures;
        recording_->calls.clear();
        const RunResult result = run(c.tokens);
        EXPECT_EQ(result.status, c.status) << result.err;
        // rfind at position 0 is a prefix test, so many expected lines give only the start of the
        // message.
        EXPECT_EQ(result.err.rfind(c.line, 0), 0U) << result.err;
        EXPECT_EQ(result.err.find("hunter2"), std::string::npos);
        // Any refused line must not reach an export.
        if (c.status == 64) {
            EXPECT_THAT(recording_->calls,
                        ::testing::Not(::testing::Contains(::testing::HasSubstr("exportReport"))));
        }
        // Every failure writes exactly one line to stderr.
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    }
}

TEST_F(MainTest, HelpAndVersionRunNothing) {
    // /? wins even after a complete batch line and prints each switch help line plus one closing
    // line.
    const RunResult help = run({"-b", "-rn", "sales.rpt", "-d", "PRINTER", "/?"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(std::count(help.out.begin(), help.out.end(), '\n'), SwitchHelpLines.size() + 1);
    EXPECT_EQ(help.out.substr(0, 19), "/b     -     Batch\n");
    EXPECT_NE(help.out.find("quillrun --help, man quillrun\n"), std::string::npos);
    const RunResult usage = run({"-b", "--help"});
    EXPECT_EQ(usage.status, 0);
    EXPECT_NE(usage.out.find("-cc1, -cc2, -cc3"), std::string::npos);
    EXPECT_NE(usage.out.find("Manual: man quillrun"), std::string::npos);
    EXPECT_EQ(run({"--version"}).out.rfind("quillrun ", 0), 0U);
    // None of the help, usage or version runs opened a runtime.
    EXPECT_EQ(runtimesOpened_, 0);
}

TEST_F(MainTest, WindowsOpenOnlyWithoutABatchSwitch) {
    int helpWindows = 0;
    int mainWindows = 0;
    bool display = true;
    std::ostringstream out, err;
    // The context is built positionally: the fifth member opens the switch help window and reports
    // whether a display allowed it, and the sixth opens the main window.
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
    // Each of these lacks a batch switch, so each opens the main window and exits 0.
    for (const std::vector<std::string>& interactive :
         std::vector<std::vector<std::string>>{{}, {"sales.rpt"}, {"-d", "PRINTER", "-u", "sa"}})
        EXPECT_EQ(Main(interactive, context), 0);
    EXPECT_EQ(mainWindows, 3);
    // With a display, -h opens the help window even inside a batch line and prints nothing.
    EXPECT_EQ(Main({"-b", "-rn", "sales.rpt", "-h"}, context), 0);
    EXPECT_EQ(helpWindows, 1);
    EXPECT_EQ(out.str(), "");
    display = false;
    // Without a display the same help is printed to stdout, and no main window is opened.
    EXPECT_EQ(Main({"/?"}, context), 0);
    const std::string printed = out.str();
    EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), SwitchHelpLines.size() + 1)
        << "printed without a display";
    EXPECT_EQ(mainWindows, 3);
}

TEST_F(MainTest, ValuesReachTheJobByDestination) {
    // For PRINTER the export file name and type are dropped: no runtime call may mention
    // "ignored.csv".
    run({"-b", "-d", "PRINTER", "-rn", "sales.rpt", "-fn", "ignored.csv", "-ft", "csv"});
    EXPECT_EQ(recording_->calls.back(), "report(sales.rpt).printOut(false, -, -, -, -)");
    for (const std::string& call : recording_->calls)
        EXPECT_EQ(call.find("ignored"), std::string::npos) << call;
}

TEST_F(MainTest, PasswordsLeaveTheProcessArguments) {
    run({"-b", "-u", "bob", "-pw", "hunter2", "-dpw", "s3cret", "-rn", "sales.rpt"});
    // Indexes 4 and 6 hold the two passwords; the user name at 2 stays.
    EXPECT_EQ(forgotten_, (std::vector<std::size_t>{4, 6}));
    forgotten_.clear();
    // Even a refused line forgets its passwords: "-hunter2" as the -pw value and the glued
    // "--password=hunter2".
    EXPECT_EQ(run({"-b", "-rn", "sales.rpt", "-pw", "-hunter2", "--password=hunter2"}).status, 64);
    EXPECT_EQ(forgotten_, (std::vector<std::size_t>{4, 5}));
}

TEST_F(MainTest, ABatchHoldingAPasswordKeepsItsMemoryPrivate) {
    // ODBC with no password anywhere holds nothing, while a -pw switch or QUILLRUN_PASSWORD each
    // cause one hold.
    run({"-b", "-rn", "sales.rpt", "-d", "PRINTER", "-dc", "ODBC"});
    EXPECT_EQ(passwordHolds_, 0);
    run({"-b", "-rn", "sales.rpt", "-d", "PRINTER", "-pw", "hunter2"});
    EXPECT_EQ(passwordHolds_, 1);
    environment_["QUILLRUN_PASSWORD"] = "hunter2";
    run({"-b", "-rn", "sales.rpt", "-d", "PRINTER", "-dc", "ODBC"});
    EXPECT_EQ(passwordHolds_, 2);
}

class CredentialsTest : public MainTest {
  protected:
    void SetUp() override {
        // mkdtemp rewrites the XXXXXX in place, so the name must be a writable array.
        char folder[] = "/tmp/quillrun-credentials.XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        folder_ = folder;
        std::filesystem::create_directories(folder_ / "quillrun");
        // The credentials file is looked for at <folder>/quillrun/credentials through
        // XDG_CONFIG_HOME.
        environment_["XDG_CONFIG_HOME"] = folder_.string();
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    void writeCredentials(const std::string& content, std::filesystem::perms mode) {
        std::ofstream(folder_ / "quillrun/credentials") << content;
        // The mode is set after writing because the tests depend on exactly these permission bits.
        std::filesystem::permissions(folder_ / "quillrun/credentials", mode);
    }

    // The user and password the ODBC logon handed to the table.
    std::string logon(std::vector<std::string> extra = {}) {
        std::vector<std::string> tokens = {"-b",  "-rn",  "sales.rpt", "-d", "PRINTER",
                                           "-dc", "ODBC", "-u",        "bob"};
        tokens.insert(tokens.end(), extra.begin(), extra.end());
        recording_->calls.clear();
        lastRun_ = run(tokens);
        for (const std::string& call : recording_->calls)
            if (call.starts_with("table(Orders).setLogOnInfo"))
                return call.substr(call.find("\"bob\""));
        // Without a logon call the stderr text explains why, and lastRun_ keeps the status.
        return "no logon: " + lastRun_.err;
    }

    std::filesystem::path folder_;
    RunResult lastRun_;
};

TEST_F(CredentialsTest, ASwitchWinsOverTheEnvironmentWhichWinsOverTheFile) {
    using std::filesystem::perms;
    // The comment line is skipped; the environment then beats the file, and the switch beats both.
    writeCredentials("# for the nightly run\npassword=from file\ndatabase-password=db\n",
                     perms::owner_read | perms::owner_write);
    EXPECT_EQ(logon(), "\"bob\", \"from file\")");
    environment_["QUILLRUN_PASSWORD"] = "from environment";
    EXPECT_EQ(logon(), "\"bob\", \"from environment\")");
    EXPECT_EQ(logon({"-pw", "from-switch"}), "\"bob\", \"from-switch\")");
}

TEST_F(CredentialsTest, AnEmptyVariableIsAValueAndAByteOrderMarkHidesNoKey) {
    using std::filesystem::perms;
    // The byte order mark before the first key must not hide it, and an empty variable still beats
    // the file, giving an empty password.
    writeCredentials("\xEF\xBB\xBFpassword=from file\n", perms::owner_read | perms::owner_write);
    EXPECT_EQ(logon(), "\"bob\", \"from file\")");
    environment_["QUILLRUN_PASSWORD"] = "";
    EXPECT_EQ(logon(), "\"bob\", \"\")");
}

TEST_F(CredentialsTest, TheFileIsReadOnlyForAPasswordTheRunUses) {
    using std::filesystem::perms;
    // The file is world-readable, but ODBC with -pw needs nothing from it, so the run succeeds.
    writeCredentials("password=exposed\n", perms::owner_read | perms::owner_write | perms::others_read);
    EXPECT_EQ(logon({"-pw", "from-switch"}), "\"bob\", \"from-switch\")") << "ODBC uses no database password";
    EXPECT_EQ(lastRun_.status, 0);
    // This connection type also needs a database password, so the file must be read, is refused,
    // and the run stops with 78 before any logon.
    EXPECT_EQ(logon({"-dc", "ACCESSBOTHDATABASEWORKGROUP", "-pw", "from-switch"}).rfind("no logon: ", 0), 0U);
    EXPECT_EQ(lastRun_.status, 78) << "the database password is still missing";
}

TEST_F(CredentialsTest, ALinkThatLeadsNowhereIsNamed) {
    const std::filesystem::path file = folder_ / "quillrun/credentials";
    // A link to a missing target and a link to itself both lead to no file; the old file is
    // removed first because create_symlink fails when the path exists.
    for (const std::filesystem::path& target : {folder_ / "gone", file}) {
        std::filesystem::remove(file);
        std::filesystem::create_symlink(target, file);
        EXPECT_EQ(logon().rfind("no logon: quillrun: cannot read the credentials file " + file.string() +
                                    ", a symbolic link that leads to no file: ",
                                0),
                  0U)
            << lastRun_.err;
        EXPECT_EQ(lastRun_.status, 78);
    }
}

TEST_F(CredentialsTest, AFileOthersMayReadIsRefusedWithTheFix) {
    using std::filesystem::perms;
    // Group read access is refused like world access, the message names the chmod to run, and the
    // check comes before any runtime opens.
    writeCredentials("password=exposed\n", perms::owner_read | perms::owner_write | perms::group_read);
    EXPECT_EQ(logon(),
              "no logon: quillrun: the credentials file " + folder_.string() +
                  "/quillrun/credentials may be read by others; make it yours alone with \"chmod 600 " +
                  folder_.string() + "/quillrun/credentials\"\n");
    EXPECT_EQ(lastRun_.status, 78);
    EXPECT_EQ(runtimesOpened_, 0);
}

} // namespace
} // namespace qr
