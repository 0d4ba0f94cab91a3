/*
 * Tests of logging a report's tables on to their databases, in the batch variant given fixed
 * credentials and the interactive variant that reads them from a LogonFields object. A recording
 * runtime lists each call, so each test compares the exact sequence: the walk through the report's
 * tables, then the session or server logon each security type calls for. The last tests check the
 * connection trace around each table and the masking of passwords in connection strings.
 */
#include "engine/TableLogon.h"
#include "engine/ConnectionTrace.h"
#include "support/RecordingRuntime.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

namespace qr {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using testing::ReportScript;

// Stands in for the window's logon fields, returning whatever credentials the test sets.
struct Fields : LogonFields {
    LogonCredentials credentials;
    LogonCredentials currentLogonCredentials() const override { return credentials; }
};

class TableLogonTest : public ::testing::Test {
  protected:
    // The recording is cleared after opening the report, so the returned calls hold only the
    // logon; result, when given, receives the variant's return value.
    std::vector<std::string> logOn(const ReportScript& script, const LogonCredentials& credentials,
                                   bool interactive = false, bool* result = nullptr) {
        auto recording = std::make_shared<testing::Recording>();
        auto application = testing::makeRecordingApplication({{"r.rpt", script}}, recording);
        auto report = application->openReport("r.rpt");
        recording->calls.clear();
        ConnectionTrace noTrace;
        Fields fields;
        fields.credentials = credentials;
        const bool ok = interactive ? LogOnReportTables(*application, *report, fields, noTrace)
                                    : LogOnReportTables(*application, *report, credentials, noTrace);
        if (result)
            *result = ok;
        return recording->calls;
    }

    // Table Orders, whose server name "salesdsn" and session user "admin" appear in the expected
    // calls below.
    ReportScript oneTable{{{"Orders", "salesdsn", "admin"}}, {}, {}, false};
};

// The calls every logon makes before touching a table: the database, its tables, their count and
// item 1.
const std::vector<std::string> tableWalk = {"report(r.rpt).database", "report(r.rpt).database.tables",
                                            "tables.count", "tables.item(1)"};

std::vector<std::string> walkThen(std::vector<std::string> calls) {
    calls.insert(calls.begin(), tableWalk.begin(), tableWalk.end());
    return calls;
}

struct BatchCase {
    SecurityType type;
    std::string userId, password, databasePassword;
    std::vector<std::string> expected;
};

TEST_F(TableLogonTest, BatchVariantAppliesEachSecurityType) {
    // Session info joins passwords with a line feed: type 1 sends "\n" then the password, type 2
    // the password alone, type 3 the password, "\n" and the database password. Type 4 reads the
    // table's server name and logs on with a one-space database and the user id untrimmed; type 5
    // uses the integrated-security marker; 0 and 9 set nothing. Every case returns true.
    const std::vector<BatchCase> cases = {
        {0, "u", "p", "d", {}},
        {1, "u", "", "d", {R"(table(Orders).setSessionInfo("u", "\n"))"}},
        {1, "u", "secret", "d", {R"(table(Orders).setSessionInfo("u", "\nsecret"))"}},
        {2, "u", "p", "d", {R"(table(Orders).setSessionInfo("u", "p"))"}},
        {3, "u", "p", "d", {R"(table(Orders).setSessionInfo("u", "p\nd"))"}},
        {3, "u", "p", "", {R"(table(Orders).setSessionInfo("u", "p\n"))"}},
        {4,
         " u ",
         "p",
         "d",
         {"table(Orders).logOnServerName", R"(table(Orders).setLogOnInfo("salesdsn", " ", " u ", "p"))"}},
        {5, "u", "p", "d", {R"(table(Orders).setLogOnInfo("", "", "<<Use Integrated Security>>", ""))"}},
        {9, "u", "p", "d", {}},
    };
    for (const BatchCase& c : cases) {
        bool result = false;
        EXPECT_THAT(logOn(oneTable, {c.type, c.userId, c.password, c.databasePassword}, false, &result),
                    ElementsAreArray(walkThen(c.expected)))
            << "security type " << c.type;
        EXPECT_TRUE(result);
    }
}

// Interactive type 1 sends the table's own session user with "\n" and the database password,
// ignoring the typed user and password; a server logon, as type 5, is then tested for
// connectivity.
TEST_F(TableLogonTest, InteractiveVariantKeepsSessionUserAndTestsServerLogons) {
    EXPECT_THAT(logOn(oneTable, {1, "typed", "pw", "dbpw"}, true),
                ElementsAreArray(walkThen(
                    {"table(Orders).sessionUserId", R"(table(Orders).setSessionInfo("admin", "\ndbpw"))"})));
    EXPECT_THAT(
        logOn(oneTable, {5, "", "", ""}, true),
        ElementsAreArray(walkThen({R"(table(Orders).setLogOnInfo("", "", "<<Use Integrated Security>>", ""))",
                                   "table(Orders).testConnectivity"})));
}

TEST_F(TableLogonTest, InteractiveVariantStopsAtTheFirstRefusedTable) {
    // Table B is set up to refuse its connection, so the logon returns false and item 3 is never
    // fetched.
    ReportScript three{{{"A", "dsn"}, {"B", "dsn", "", "", false}, {"C", "dsn"}}, {}, {}, false};
    bool result = true;
    const auto calls = logOn(three, {4, "u", "p", ""}, true, &result);
    EXPECT_FALSE(result);
    EXPECT_THAT(calls,
                ElementsAre("report(r.rpt).database", "report(r.rpt).database.tables", "tables.count",
                            "tables.item(1)", "table(A).logOnServerName",
                            R"(table(A).setLogOnInfo("dsn", " ", "u", "p"))", "table(A).testConnectivity",
                            "tables.item(2)", "table(B).logOnServerName",
                            R"(table(B).setLogOnInfo("dsn", " ", "u", "p"))", "table(B).testConnectivity"));
}

// With no tables the walk ends at the count and the logon still succeeds.
TEST_F(TableLogonTest, ReportWithoutTablesIsDone) {
    bool result = false;
    EXPECT_THAT(logOn(ReportScript{}, {4, "u", "p", ""}, true, &result),
                ElementsAre("report(r.rpt).database", "report(r.rpt).database.tables", "tables.count"));
    EXPECT_TRUE(result);
}

TEST_F(TableLogonTest, TraceFramesEachTableAndHidesPasswords) {
    auto recording = std::make_shared<testing::Recording>();
    // The password sits in both the server name and the connect buffer, so masking is checked in
    // each.
    ReportScript script{
        {{"Orders", "Driver=PostgreSQL Unicode;PWD=hunter2;Server=db", "", "DSN=sales;UID=bob;PWD=hunter2;"}},
        {},
        {},
        false};
    auto application = testing::makeRecordingApplication({{"r.rpt", script}}, recording);
    auto report = application->openReport("r.rpt");
    std::ostringstream out;
    ConnectionTrace trace(out);
    LogOnReportTables(*application, *report, LogonCredentials{2, "bob", "hunter2", ""}, trace);
    const std::string text = out.str();
    EXPECT_EQ(text.find("hunter2"), std::string::npos);
    EXPECT_NE(text.find("ConnectBufferString:  DSN=sales;UID=bob;PWD=***;\n"), std::string::npos);
    EXPECT_NE(text.find("LogOnServerName:  Driver=PostgreSQL Unicode;PWD=***;Server=db\n"),
              std::string::npos);
    // The trace must begin with the pre-connection header and end with the post-connection footer.
    EXPECT_EQ(text.rfind("Pre Connection - Start\nDescriptiveName:  ", 0), 0U);
    EXPECT_NE(text.find("Crystal Version:  9\nPre Connection - End\n"), std::string::npos);
    EXPECT_TRUE(text.ends_with("Post Connection - End\n"));
}

// Password attributes are masked by name in any case, with "Database Password" among them, whether
// the value is empty or braced with ";" and a doubled "}}" inside; text without attributes is
// unchanged.
TEST(MaskConnectionSecrets, MasksEveryPasswordAttribute) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"DSN=a;PWD=x", "DSN=a;PWD=***"},
        {"Driver={PostgreSQL Unicode};Server=h;Password={a;b}}c};UID=u",
         "Driver={PostgreSQL Unicode};Server=h;Password=***;UID=u"},
        {"dbq=x.db;pwd=;", "dbq=x.db;pwd=***;"},
        {"Jet OLEDB:Database Password=abc;Data Source=f", "Jet OLEDB:Database Password=***;Data Source=f"},
        {"no attributes here", "no attributes here"},
        {"", ""},
    };
    for (const auto& [input, expected] : cases)
        EXPECT_EQ(maskConnectionSecrets(input), expected) << input;
}

} // namespace
} // namespace qr
