/*
 * Checks how logon details reach a data source: the ODBC connection string built from a source,
 * database and user, the salted password hashes, and the logon to a SQLite file guarded by a
 * database password and a workgroup file of users. The fixture builds that file once per suite in
 * a temporary directory. Its tests open connections through a bare table logon, through a
 * ReportTable that keeps its connection, and through a report whose subreport carries its own
 * logon. One test renames the workgroup file away and back, so the others rely on it being
 * restored.
 */
#include "reportrt/ReportApplication.h"
#include "reportrt/ReportDocument.h"
#include "reportrt/data/DataConnection.h"
#include "reportrt/data/OdbcConnectionString.h"
#include "reportrt/data/PasswordHash.h"
#include "reportrt/data/ReportTable.h"

#include "api/Error.h"
#include "api/ReportErrors.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace qr::reportrt {
namespace {

// Values that could end an attribute or open a braced one are wrapped in braces with each "}"
// doubled, so a password such as x};UID=admin stays inside PWD. Leading spaces, "=" and inner
// braces in a user name pass unbraced. A source holding "=" is taken as a whole attribute list,
// and the database is added as Database=. The integrated-security user leaves out UID and PWD.
// Plain source names stand as given, except in the row whose password holds "=", which expects
// DSN= in front.
TEST(OdbcConnectionStringTest, ValuesCannotAddAttributes) {
    const struct {
        QString source, database, user, password, expected;
    } cases[] = {
        {"Sales", "", "ann", "pw", "Sales;UID=ann;PWD=pw"},
        {"Sales", "shop", "", "", "Sales;Database=shop"},
        {"Sales", "", "ann", "a;b}c", "Sales;UID=ann;PWD={a;b}}c}"},
        {"Sales", "", "ann", "x};UID=admin", "Sales;UID=ann;PWD={x}};UID=admin}"},
        {"Sales", "", " ann", "{pw", "Sales;UID= ann;PWD={{pw}"},
        {"Sales", "", "a=b{c} ", "pw", "Sales;UID=a=b{c} ;PWD=pw"},
        {"Sales", "", "ann", "server=x", "DSN=Sales;UID=ann;PWD={server=x}"},
        {"Driver=PostgreSQL Unicode;Server=db", "shop", "ann", "pw",
         "Driver=PostgreSQL Unicode;Server=db;Database=shop;UID=ann;PWD=pw"},
        {"Sales", "", "<<Use Integrated Security>>", "", "Sales"},
    };
    // Every string ends with the same fixed driver options; the password is printed to tell
    // failing rows apart.
    for (const auto& c : cases)
        EXPECT_EQ(odbcConnectionString(c.source, c.database, {c.user, c.password}),
                  c.expected + ";StepAPI=1;NoCreat=1;UseDeclareFetch=1;Fetch=10000")
            << c.password.toStdString();
}

// The caller's string must still hold its text after the call, both for a password that needs
// braces and for one holding a "}".
TEST(OdbcConnectionStringTest, ClearsItsOwnCopiesOnlyAndLeavesTheCallersPassword) {
    for (const char* text : {"a;b c", "a}b"}) {
        const QString password = QString::fromUtf8(text);
        odbcConnectionString("Sales", "", {"ann", password});
        EXPECT_EQ(password, QString::fromUtf8(text));
    }
}

// A source with ";" or starting with "{" is refused, as is a password of my.dsn. For the user
// names, the error number and message are checked as well as the throw.
TEST(OdbcConnectionStringTest, RefusesWhatTheOdbcLayerCannotCarry) {
    EXPECT_THROW(odbcConnectionString("Sales;x", "", {}), Error);
    EXPECT_THROW(odbcConnectionString("{Sales}", "", {}), Error);
    EXPECT_THROW(odbcConnectionString("Sales", "", {"ann", "my.dsn"}), Error);
    for (const QString user : {"ann;UID=admin", "{ann}", "{ann"}) {
        try {
            odbcConnectionString("Sales", "", {user, "pw"});
            ADD_FAILURE() << user.toStdString() << " was passed on";
        } catch (const Error& error) {
            EXPECT_EQ(error.number(), runtime::errors::LogOnRefused);
            EXPECT_NE(error.description().find("may not hold \";\" or start with \"{\""), std::string::npos);
        }
    }
}

// Two hashes of one password differ, so each carries its own salt. Matching is case-sensitive, and
// neither a plain password nor an empty string is accepted as a hash.
TEST(PasswordHashTest, IsSaltedAndChecked) {
    const QString hash = hashPassword("sesame");
    EXPECT_TRUE(hash.startsWith("$argon2id$"));
    EXPECT_FALSE(hash.contains("sesame"));
    EXPECT_NE(hash, hashPassword("sesame")) << "salted";
    EXPECT_TRUE(passwordMatches("sesame", hash));
    EXPECT_FALSE(passwordMatches("Sesame", hash));
    EXPECT_FALSE(passwordMatches("sesame", "sesame"));
    EXPECT_FALSE(passwordMatches("", ""));
}

// A SQLite file with a database password and a workgroup of two users.
class FileDatabaseLogonTest : public ::testing::Test {
  protected:
    // Runs once for the whole suite. An ASSERT here only returns from this function, so a failed
    // step leaves the rest of the fixture unbuilt.
    static void SetUpTestSuite() {
        dir_ = new QTemporaryDir;
        const QString userHash = hashPassword("ann-pw"), otherHash = hashPassword("bo-pw");
        const QString databaseHash = hashPassword("db-pw");
        {
            // The connection is named and scoped, so no QSqlDatabase still uses it when
            // removeDatabase runs.
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "fixture");
            db.setDatabaseName(dir_->filePath("secured.db"));
            ASSERT_TRUE(db.open());
            QSqlQuery q(db);
            ASSERT_TRUE(
                q.exec("CREATE TABLE quillrun_security (setting TEXT PRIMARY KEY, value TEXT NOT NULL)"));
            // The security table holds the database password's hash and the name of the workgroup
            // file, which the tests place beside the database.
            ASSERT_TRUE(
                q.prepare("INSERT INTO quillrun_security VALUES ('database password', ?), ('workgroup', "
                          "'staff.qwg')"));
            q.addBindValue(databaseHash);
            ASSERT_TRUE(q.exec());
            ASSERT_TRUE(q.exec("CREATE TABLE items (id INTEGER, name TEXT)"));
            ASSERT_TRUE(q.exec("INSERT INTO items VALUES (1, 'one'), (2, 'two')"));
        }
        QSqlDatabase::removeDatabase("fixture");
        QFile workgroup(dir_->filePath("staff.qwg"));
        ASSERT_TRUE(workgroup.open(QIODevice::WriteOnly));
        // Each user takes one line as name:hash. The line starting with "#" must never be taken
        // for a user, which a case below checks.
        workgroup.write(("# the staff\nann:" + userHash + "\nbo:" + otherHash + "\n").toUtf8());
    }
    static void TearDownTestSuite() { delete dir_; }

    // Opens the secured file as table T with the given session and returns the error number, or 0
    // when the logon succeeds. With nullopt, sessionSet stays false.
    static long logOnError(const std::optional<std::pair<QString, QString>>& session) {
        TableLogonState logon;
        logon.table.name = "T";
        logon.table.dllName = "sqlite";
        logon.table.logOnServerName = "secured.db";
        if (session) {
            logon.sessionSet = true;
            logon.sessionUser = session->first;
            logon.sessionPassword = session->second;
        }
        try {
            DataConnection::open(logon, dir_->path());
        } catch (const Error& error) {
            return error.number();
        }
        return 0;
    }

    // Shared by every test of the suite; created in SetUpTestSuite and deleted, with its files, in
    // TearDownTestSuite.
    static QTemporaryDir* dir_;
};

QTemporaryDir* FileDatabaseLogonTest::dir_ = nullptr;

// The session password is the user's password and the database password joined by a newline. A
// missing, swapped or wrongly cased half is refused, as are an unknown or empty user and the
// comment line used as a user.
TEST_F(FileDatabaseLogonTest, NeedsTheDatabasePasswordAndAWorkgroupUser) {
    const long refused = runtime::errors::LogOnRefused;
    const struct {
        std::optional<std::pair<QString, QString>> session;
        long expected;
    } cases[] = {
        {std::pair<QString, QString>{"ann", "ann-pw\ndb-pw"}, 0},
        {std::pair<QString, QString>{"bo", "bo-pw\ndb-pw"}, 0},
        {std::nullopt, refused},
        {std::pair<QString, QString>{"ann", "ann-pw"}, refused},
        {std::pair<QString, QString>{"ann", "\ndb-pw"}, refused},
        {std::pair<QString, QString>{"ann", "bo-pw\ndb-pw"}, refused},
        {std::pair<QString, QString>{"ann", "ann-pw\nDB-PW"}, refused},
        {std::pair<QString, QString>{"cy", "ann-pw\ndb-pw"}, refused},
        {std::pair<QString, QString>{"# the staff", "\ndb-pw"}, refused},
        {std::pair<QString, QString>{"", "ann-pw\ndb-pw"}, refused},
    };
    for (const auto& c : cases)
        EXPECT_EQ(logOnError(c.session), c.expected)
            << (c.session ? (c.session->first + " / " + c.session->second).toStdString() : "no session");
}

// sharedConnection hands back the same connection while the session stays unchanged; new session
// info makes the logon be checked again.
TEST_F(FileDatabaseLogonTest, ATableKeepsItsConnectionUntilItsLogonChanges) {
    TableDef definition;
    definition.name = "T";
    definition.dllName = "sqlite";
    definition.logOnServerName = "secured.db";
    ReportTable table(definition, dir_->path());
    table.setSessionInfo("ann", "ann-pw\ndb-pw");
    const std::shared_ptr<DataConnection> first = table.sharedConnection();
    EXPECT_EQ(table.sharedConnection(), first);
    table.setSessionInfo("ann", "wrong\ndb-pw");
    try {
        table.sharedConnection();
        ADD_FAILURE() << "a changed logon was not checked again";
    } catch (const Error& error) {
        EXPECT_EQ(error.number(), runtime::errors::LogOnRefused);
    }
}

TEST_F(FileDatabaseLogonTest, AMissingWorkgroupFileIsAMissingSource) {
    // The file is moved back after the check so the rest of the suite still finds it. EXPECT_EQ
    // does not return early, so the move back happens even on failure.
    QFile::rename(dir_->filePath("staff.qwg"), dir_->filePath("moved.qwg"));
    EXPECT_EQ(logOnError(std::pair<QString, QString>{"ann", "ann-pw\ndb-pw"}),
              runtime::errors::SourceUnreachable);
    QFile::rename(dir_->filePath("moved.qwg"), dir_->filePath("staff.qwg"));
}

TEST_F(FileDatabaseLogonTest, ASubreportKeepsTheLogonTheProgramGaveIt) {
    QFile file(dir_->filePath("items.rpt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"(<report formatVersion="1">
        <tables><table name="I" location="items" logOnServerName="secured.db"/></tables>
        <sections><section kind="details"><field source="I.name"/>
          <subreport name="Same"><link field="I.id" subreportField="S.id"/></subreport></section></sections>
        <subreports><subreport name="Same">
          <tables><table name="S" location="items" logOnServerName="secured.db"/></tables>
          <sections><section kind="details"><field source="S.name"/></section></sections>
        </subreport></subreports></report>)");
    file.close();
    const auto application = createReportApplication();
    const auto report = std::dynamic_pointer_cast<ReportDocument>(
        application->openReport(dir_->filePath("items.rpt").toStdString()));
    // Only the main report's table is logged on here.
    report->database().tables().item(1).setSessionInfo("ann", "ann-pw\ndb-pw");
    const ObjectDef& link = report->definition().sections.first().objects.last();
    // Supplies 2 for every linked field, so the subreport should read the row with id 2.
    const auto idTwo = [](const FieldRef&) { return QVariant(qlonglong(2)); };
    try {
        // The subreport's table has no logon of its own yet, and the main table's logon is not
        // used for it.
        report->subreports().linkedRecords(link, idTwo);
        ADD_FAILURE() << "a subreport not logged on was read";
    } catch (const Error& error) {
        EXPECT_EQ(error.number(), runtime::errors::LogOnRefused);
    }

    // linkedRecords then uses the logon set on the document that openSubreport returns, here for a
    // different user.
    report->openSubreport("Same")->database().tables().item(1).setSessionInfo("bo", "bo-pw\ndb-pw");
    const auto records = report->subreports().linkedRecords(link, idTwo);
    ASSERT_TRUE(records->next());
    EXPECT_EQ(records->value(0).toString(), "two");
    EXPECT_FALSE(records->next());
}

} // namespace
} // namespace qr::reportrt
