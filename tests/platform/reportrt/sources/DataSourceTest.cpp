/*
 * Runs reports over a customers table in PostgreSQL, reached through ODBC data sources, and checks
 * log-on rules, error numbers and the quoting of passwords, user names, table locations and field
 * names. It also checks that a selection formula sent to the server picks the same rows as the
 * evaluator applying it to each record. The fixture fills an XML template, reads it into
 * definition_ and opens a ReportDocument on it. logOn then sets credentials on the report's one
 * table, and names or errorNumber open the records. Every test is skipped without a PostgreSQL
 * port, and the user, password and some names come from the environment.
 */
#include "platform/reportrt/SqliteFixture.h"
#include "reportrt/ReportDocument.h"
#include "reportrt/data/SqlRecordCursor.h"
#include "reportrt/definition/ReportFileReader.h"

#include "api/Error.h"
#include "api/ReportErrors.h"

#include <QSqlDatabase>
#include <QSqlQuery>

#include <gtest/gtest.h>

// Runs under with_sources.sh, which starts PostgreSQL and defines the ODBC data sources.
namespace qr::reportrt {
namespace {

QString env(const char* name) {
    return qEnvironmentVariable(name);
}

class DataSourceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // An unset port stands for sources that were never prepared, so the test is skipped rather
        // than failed.
        if (env("QUILLRUN_TEST_PG_PORT").isEmpty())
            GTEST_SKIP() << "no PostgreSQL cluster (run through with_sources.sh as root)";
    }

    // A report over the customers table of one ODBC source.
    std::shared_ptr<ReportDocument> report(const QString& source, const QString& formula = {},
                                           const QString& database = "shop",
                                           const QString& location = "customers") {
        // The placeholders are replaced in the order below. Values are HTML-escaped except the
        // database name and the parameters fragment, which goes in as XML as it stands.
        QByteArray text = R"(<report formatVersion="1">PARAMETERS<tables>
            <table name="C" location="LOCATION" dllName="odbc" databaseType="2" logOnServerName="SOURCE"
                   logOnDatabaseName="DATABASE"/></tables>
            <selectionFormula>FORMULA</selectionFormula>
            <sort><field name="C.customer_id"/></sort>
            <sections><section kind="details"><field source="C.customer_id"/><field source="C.name"/></section>
            </sections></report>)";
        text.replace("SOURCE", source.toHtmlEscaped().toUtf8())
            .replace("FORMULA", formula.toHtmlEscaped().toUtf8())
            .replace("DATABASE", database.toUtf8())
            .replace("LOCATION", location.toHtmlEscaped().toUtf8())
            .replace("PARAMETERS", parameters_);
        // definition_ keeps the definition for tests that open a second cursor on it. The document
        // gets both the shared pointer and a reference to it, with "." as its folder.
        definition_ = std::make_shared<ReportDefinition>(readReportDefinition(text, "t.rpt"));
        return std::make_shared<ReportDocument>(definition_, *definition_, ".");
    }

    static ReportTable& table(ReportDocument& document) {
        // Tables are numbered from 1, so item(1) is the only table, C. The cast assumes each item
        // is a ReportTable.
        return static_cast<ReportTable&>(document.database().tables().item(1));
    }

    static void logOn(ReportDocument& document, const QString& user, const QString& password) {
        // The first two log-on arguments are always an empty string and a single space; only the
        // user and password vary.
        table(document).setLogOnInfo("", " ", user.toStdString(), password.toStdString());
    }

    static QStringList names(ReportDocument& document) {
        QStringList found;
        // Opening the records runs the query, selection formula included. Column 1 is the name,
        // because the details section lists customer_id first and name second.
        const auto records = document.records().open();
        while (records->next())
            found.append(records->value(1).toString());
        return found;
    }

    // Returns 0 when opening succeeds and the error's number otherwise. The opened records are
    // dropped at once.
    static long errorNumber(ReportDocument& document) {
        try {
            document.records().open();
        } catch (const Error& error) {
            return error.number();
        }
        return 0;
    }

    const QString user = env("QUILLRUN_TEST_PG_USER");
    const QString password = env("QUILLRUN_TEST_PG_PASSWORD");
    // The three expected names, in customer_id order as the report's sort requires.
    const QStringList everyone{"Almhof Bakery", "Bergström & Söner", "Café \"Le Petit\""};
    std::shared_ptr<ReportDefinition> definition_;
    // Empty unless a test sets it before calling report; it replaces PARAMETERS in the template.
    QByteArray parameters_;
};

TEST_F(DataSourceTest, PostgresChecksThePasswordItself) {
    auto byDsn = report("QuillrunPostgres");
    logOn(*byDsn, user, password);
    EXPECT_TRUE(table(*byDsn).testConnectivity());
    EXPECT_EQ(names(*byDsn), everyone) << "a password holding ; and } reaches the server whole";

    // The same document is reused with new credentials, and each open is expected to use the
    // latest ones.
    logOn(*byDsn, user, "wrong");
    EXPECT_FALSE(table(*byDsn).testConnectivity());
    EXPECT_EQ(errorNumber(*byDsn), runtime::errors::LogOnRefused);
    // A password shaped to close a braced value and start a UID attribute must still reach the
    // server as one password, so the server refuses it.
    logOn(*byDsn, user, "x};UID=postgres");
    EXPECT_EQ(errorNumber(*byDsn), runtime::errors::LogOnRefused) << "a password cannot add attributes";
    logOn(*byDsn, user, "");
    EXPECT_EQ(errorNumber(*byDsn), runtime::errors::LogOnRefused);

    // A full connection string in place of a DSN name, with the port taken from the environment.
    auto byString = report("Driver=PostgreSQL Unicode;Server=127.0.0.1;Port=" + env("QUILLRUN_TEST_PG_PORT"));
    logOn(*byString, user, password);
    EXPECT_EQ(names(*byString), everyone);
}

TEST_F(DataSourceTest, AUserNameReachesTheServerAsWritten) {
    auto byDsn = report("QuillrunPostgres");
    logOn(*byDsn, env("QUILLRUN_TEST_PG_ODD_USER"), password);
    EXPECT_EQ(names(*byDsn), everyone) << "\"=\", braces and outer spaces in a user name";
    // For QODBC, databaseName holds the connection string of the table's shared connection, which
    // is why the password must not appear in it.
    EXPECT_FALSE(table(*byDsn).sharedConnection()->database().databaseName().contains(password))
        << "the kept connection string still holds the password";

    // A user name carrying ;UID= is expected to be refused before any connection is made.
    logOn(*byDsn, user + ";UID=postgres", password);
    EXPECT_EQ(errorNumber(*byDsn), runtime::errors::LogOnRefused) << "refused before connecting";
}

TEST_F(DataSourceTest, IntegratedSecurityIsTheOperatingSystemUser) {
    auto local = report("QuillrunPostgresLocal");
    // This literal marker as the user name asks for integrated security. The local source accepts
    // it as the operating-system user, while the TCP source wants a password.
    logOn(*local, "<<Use Integrated Security>>", "");
    EXPECT_TRUE(table(*local).testConnectivity());
    EXPECT_EQ(names(*local), everyone);

    auto overTcp = report("QuillrunPostgres");
    logOn(*overTcp, "<<Use Integrated Security>>", "");
    EXPECT_EQ(errorNumber(*overTcp), runtime::errors::LogOnRefused) << "TCP asks for a password";
}

TEST_F(DataSourceTest, MissingSourcesAndTablesHaveTheirOwnNumbers) {
    auto unknownDsn = report("NoSuchSource");
    EXPECT_FALSE(table(*unknownDsn).testConnectivity());
    EXPECT_EQ(errorNumber(*unknownDsn), runtime::errors::SourceUnreachable);

    // Port 1 is expected to be closed, so the source is unreachable. The connection string holds a
    // password, which the error text must show only in masked form.
    auto closedPort = report("Driver=PostgreSQL Unicode;Server=127.0.0.1;Port=1;PWD=hunter2");
    EXPECT_EQ(errorNumber(*closedPort), runtime::errors::SourceUnreachable);
    // errorNumber above already required a throw, so the catch is expected to run and check the
    // message.
    try {
        closedPort->records().open();
    } catch (const Error& error) {
        EXPECT_EQ(error.description().find("hunter2"), std::string::npos) << error.description();
        EXPECT_NE(error.description().find("PWD=***"), std::string::npos) << error.description();
    }

    // A column the table lacks passes the report reader and is expected to fail in the server, as
    // a database error.
    auto badColumn = report("QuillrunPostgres", "{C.nickname} = 'x'");
    logOn(*badColumn, user, password);
    EXPECT_EQ(errorNumber(*badColumn), runtime::errors::DatabaseError);
}

// The server runs several statements in one text, so a name that closed its quotes could add one.
TEST_F(DataSourceTest, NamesCannotAddSqlOfTheirOwn) {
    // A separate connection with the same log-on makes an audit table holding exactly one row. If
    // any case below ran a DELETE of its own, the count would drop below one.
    auto setup = report("QuillrunPostgres");
    logOn(*setup, user, password);
    auto connection = DataConnection::open(table(*setup).logon(), ".");
    QSqlQuery(connection->database()).exec("CREATE TABLE IF NOT EXISTS audit (entry text)");
    QSqlQuery(connection->database()).exec("DELETE FROM audit");
    ASSERT_TRUE(QSqlQuery(connection->database()).exec("INSERT INTO audit VALUES ('kept')"));

    // Each case puts quotes either into the table location or into a braced field name. Every one
    // must end in a database error rather than in a second statement.
    const std::vector<std::pair<QString, QString>> cases = {
        {R"("customers" AS "C"; DELETE FROM audit --")", {}},
        {R"(customers" AS "C"; DELETE FROM audit; --)", {}},
        {"customers", "{C.[customer_id] = -1 OR 1=1 OR [customer_id]} = 1"},
        {"customers", R"({C.customer_id" = -1 OR 1=1 OR "customer_id} = 1)"},
    };
    for (const auto& [location, formula] : cases) {
        auto attack = report("QuillrunPostgres", formula, "shop", location);
        logOn(*attack, user, password);
        EXPECT_EQ(errorNumber(*attack), runtime::errors::DatabaseError) << location.toStdString();
    }
    QSqlQuery audit("SELECT count(*) FROM audit", connection->database());
    ASSERT_TRUE(audit.next());
    EXPECT_EQ(audit.value(0).toInt(), 1) << "a name ran a statement of its own";

    // A location with a schema prefix is still expected to read all three rows.
    auto qualified = report("QuillrunPostgres", {}, "shop", "public.customers");
    logOn(*qualified, user, password);
    EXPECT_EQ(names(*qualified), everyone);
}

TEST_F(DataSourceTest, ComparingANumberWithTextFailsInTheServerToo) {
    // Each formula compares a column with a literal of another type. The formula error is expected
    // even when the filter would run in the server.
    for (const char* formula : {"{C.name} > 6", "{C.balance} > '6'", "{C.joined} = 2024"}) {
        auto pushed = report("QuillrunPostgres", formula);
        logOn(*pushed, user, password);
        EXPECT_EQ(errorNumber(*pushed), runtime::errors::FormulaError) << formula;
    }
}

TEST_F(DataSourceTest, ServerAndEvaluatorSelectTheSameRecords) {
    // The formulas cover ranges, lists, dates and timestamps, nulls, text order, functions,
    // patterns and decimals, so each server translation is set against the evaluator.
    const char* formulas[] = {
        "{C.customer_id} in 2 to 3",
        "{C.customer_id} in [1, 3]",
        "{C.joined} >= #2024-01-01#",
        "{C.joined} < #2024-02-29 12:00:00#",
        "IsNull({C.joined}) or {C.name} = 'Almhof Bakery'",
        "{C.name} < 'C'",
        "Year({C.joined}) = 2023",
        "{C.name} like '*ö*'",
        "{C.balance} > 0",
        "Round({C.balance}) < 0",
    };
    for (const char* formula : formulas) {
        auto pushed = report("QuillrunPostgres", formula);
        logOn(*pushed, user, password);
        const QStringList inServer = names(*pushed);
        // A non-empty result keeps the comparison below from passing with two empty lists.
        EXPECT_FALSE(inServer.isEmpty()) << formula;

        // The same log-on opens a second cursor with FilterPlacement::PerRecord. The parsed
        // formula is applied to each fetched record over the fields the document chose.
        TableLogonState logon = table(*pushed).logon();
        auto perRecord =
            openSqlRecords(DataConnection::open(logon, "."), *definition_, pushed->records().recordFields(),
                           Formula::parse(formula), FilterPlacement::PerRecord);
        QStringList inMemory;
        while (perRecord->next())
            inMemory.append(perRecord->value(1).toString());
        // Both lists are in customer_id order, so they compare element by element.
        EXPECT_EQ(inServer, inMemory) << formula;
    }
}

TEST_F(DataSourceTest, ParametersSelectInTheServerAsInTheEvaluator) {
    // The four parameters are several-valued, range, text and currency; report puts them into the
    // template.
    parameters_ = R"(<parameters>
        <parameter name="Ids" type="number" kind="several"/>
        <parameter name="Joined" type="date" kind="range"/>
        <parameter name="Name" type="text"/>
        <parameter name="Least" type="currency"/></parameters>)";
    // Each case pairs a formula with name and value texts. Ids is given twice for two values,
    // Joined takes two dates joined by two dots, and Name holds quotes that must stay part of the
    // text.
    const struct {
        const char* formula;
        std::vector<std::pair<std::string, std::string>> values;
    } cases[] = {
        {"{C.customer_id} in {?Ids}", {{"Ids", "1"}, {"Ids", "3"}}},
        {"{C.joined} in {?Joined}", {{"Joined", "2023-01-01..2024-12-31"}}},
        {"{C.name} = {?Name} or {C.name} = 'Almhof Bakery'", {{"Name", "Café \"Le Petit\"' OR '1'='1"}}},
        {"{C.balance} > {?Least}", {{"Least", "0"}}},
    };
    for (const auto& c : cases) {
        auto pushed = report("QuillrunPostgres", c.formula);
        logOn(*pushed, user, password);
        // With prompting off, the document uses only the values set here.
        pushed->setParameterPrompting(false);
        pushed->setParameterValues(c.values);
        const QStringList inServer = names(*pushed);
        EXPECT_FALSE(inServer.isEmpty()) << c.formula;

        TableLogonState logon = table(*pushed).logon();
        // The same texts are given to a separate ReportParameters, so the per-record formula sees
        // the values the server query was given.
        const ReportParameters given = [&] {
            ReportParameters made(definition_->parameters, std::nullopt);
            std::vector<std::pair<QString, QString>> texts;
            for (const auto& [name, value] : c.values)
                texts.emplace_back(QString::fromStdString(name), QString::fromStdString(value));
            made.give(texts);
            return made;
        }();
        // Formula::parse takes a lookup by parameter name, which here answers from given.
        auto perRecord = openSqlRecords(
            DataConnection::open(logon, "."), *definition_, pushed->records().recordFields(),
            Formula::parse(c.formula, [&](const QString& name) { return given.forFormula(name); }),
            FilterPlacement::PerRecord);
        QStringList inMemory;
        while (perRecord->next())
            inMemory.append(perRecord->value(1).toString());
        EXPECT_EQ(inServer, inMemory) << c.formula;
    }
}

TEST_F(DataSourceTest, DecimalsAreNumbersToFormulasAndExactInText) {
    auto document = report("QuillrunPostgres");
    logOn(*document, user, password);
    TableLogonState logon = table(*document).logon();
    // Only C.balance is requested, and no formula is given; the first row's balance is then
    // checked.
    auto records = openSqlRecords(DataConnection::open(logon, "."), *definition_, {{"C", "balance"}}, {});
    ASSERT_TRUE(records->next());
    // Formulas see the decimal as a double, while appendText is expected to write every digit as
    // stored.
    EXPECT_EQ(records->value(0).typeId(), QMetaType::Double);
    QByteArray text;
    records->appendText(0, text);
    EXPECT_EQ(text, "123456789012.34");
}

TEST_F(DataSourceTest, SqliteThroughAnOdbcDataSource) {
    // Writes a SQLite file at the path from the environment, where the QuillrunSqlite source is
    // expected to point. That source is given an empty database name.
    ASSERT_NO_FATAL_FAILURE(testing::makeSqliteFile(
        env("QUILLRUN_TEST_SQLITE"), {"CREATE TABLE customers (customer_id INTEGER, name TEXT)",
                                      "INSERT INTO customers VALUES (1, 'Ann'), (2, 'Bo'), (3, 'Cy')"}));
    auto viaDsn = report("QuillrunSqlite", "{C.customer_id} >= 2", "");
    EXPECT_TRUE(table(*viaDsn).testConnectivity());
    EXPECT_EQ(names(*viaDsn), (QStringList{"Bo", "Cy"}));
}

} // namespace
} // namespace qr::reportrt
