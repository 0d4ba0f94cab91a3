/*
 * Tests how report tables are read from SQLite through record cursors. It covers joined and sorted
 * tables, quoting of names from the report file, checking formula types against columns, errors
 * for unusable databases, saved data read in place of the database, query plans for repeated sort
 * fields, and burst shares. The fixture writes shop.db with a table name containing a space, a
 * column name containing a double quote, and an audit table of one row. open parses a definition
 * with the given tables, keeps it in definition_ and builds a ReportDocument rooted at the
 * temporary folder. readAll turns whatever a cursor yields into rows of text.
 */
#include "reportrt/data/SqlRecordCursor.h"
#include "api/Error.h"
#include "platform/reportrt/SqliteFixture.h"
#include "reportrt/ReportDocument.h"
#include "reportrt/data/KeyShare.h"
#include "reportrt/data/ReportTable.h"
#include "reportrt/data/SqlIdentifier.h"
#include "reportrt/definition/ReportFileReader.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <gtest/gtest.h>

namespace qr::reportrt {
namespace {

class SqlRecordCursorTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        // Both the space in "cust omers" and the quote in amount"x make these names need quoting.
        // Order 13 belongs to customer 9, who does not exist. The audit row is counted at the end
        // of one test to show that it survived.
        ASSERT_NO_FATAL_FAILURE(testing::makeSqliteFile(
            dir_.filePath("shop.db"),
            {"CREATE TABLE \"cust omers\" (id INTEGER, name TEXT)",
             "CREATE TABLE orders (id INTEGER, cust INTEGER, \"amount\"\"x\" REAL)",
             "INSERT INTO \"cust omers\" VALUES (1, 'Ann'), (2, 'Bo'), (3, 'Cy')",
             "INSERT INTO orders VALUES (10, 2, 5.5), (11, 1, 7), (12, 2, 1), (13, 9, 3)",
             "CREATE TABLE audit (entry TEXT)", "INSERT INTO audit VALUES ('kept')"}));
    }

    std::shared_ptr<ReportDocument> open(const QByteArray& tablesAndLinks) {
        // definition_ keeps the definition so that tests can pass it to openSqlRecords later;
        // &quot; in the third field stands for the quote in amount"x.
        definition_ = std::make_shared<ReportDefinition>(
            readReportDefinition(R"(<report formatVersion="1">)" + tablesAndLinks + R"(
              <sections><section kind="details">
                <field source="Orders.id"/><field source="Customers.name" heading="Customer"/>
                <field source="Orders.amount&quot;x"/>
              </section></sections></report>)",
                                 "t.rpt"));
        // The folder path is where bare database names such as shop.db are found.
        return std::make_shared<ReportDocument>(definition_, *definition_, dir_.path());
    }

    static QList<QStringList> readAll(RecordCursor& cursor) {
        QList<QStringList> rows;
        while (cursor.next()) {
            QStringList row;
            for (int i = 0; i < cursor.columns().size(); ++i)
                row.append(cursor.value(i).toString());
            rows.append(row);
        }
        return rows;
    }

    QTemporaryDir dir_;
    std::shared_ptr<ReportDefinition> definition_;
};

// Orders are joined to Customers on cust = id, newest first. Tests delete join="JOIN" together
// with its leading space to get the plain link, or match it without the space to change it.
const QByteArray joinedTables = R"(
    <tables><table name="Orders" location="orders" logOnServerName="shop.db"/>
            <table name="Customers" location="cust omers" logOnServerName="shop.db"/></tables>
    <links><link from="Orders.cust" to="Customers.id" join="JOIN"/></links>
    <sort><field name="Orders.id" order="descending"/></sort>)";

TEST_F(SqlRecordCursorTest, JoinsLinkedTablesWithQuotedNames) {
    QByteArray inner = joinedTables;
    // With no join attribute, order 13, whose customer is missing, is dropped; the REAL 7 prints
    // as 7.
    inner.replace(R"( join="JOIN")", "");
    auto report = open(inner);
    const auto cursor = report->records().open();
    EXPECT_EQ(readAll(*cursor),
              (QList<QStringList>{{"12", "Bo", "1"}, {"11", "Ann", "7"}, {"10", "Bo", "5.5"}}));
    // Headings are the column names, with the quote included, except where a field sets its own
    // heading.
    EXPECT_EQ(report->records().recordHeadings(), (QStringList{"id", "Customer", "amount\"x"}));
}

TEST_F(SqlRecordCursorTest, LeftOuterLinkKeepsUnmatchedRecords) {
    QByteArray outer = joinedTables;
    outer.replace(R"(join="JOIN")", R"(join="leftOuter")");
    const auto cursor = open(outer)->records().open();
    const auto rows = readAll(*cursor);
    ASSERT_EQ(rows.size(), 4);
    // Order 13 sorts first by descending id and, having no customer, has an empty name.
    EXPECT_EQ(rows[0], (QStringList{"13", "", "3"}));
}

TEST_F(SqlRecordCursorTest, DatabaseProblemsRaiseTheirNumbers) {
    struct Case {
        QByteArray from, to;
        long number;
    };
    // An unknown table and an unknown link column share one number; a missing file and an unknown
    // dllName share the other.
    const std::vector<Case> cases = {
        {R"(location="orders")", R"(location="orderz")", 20534},
        {R"(logOnServerName="shop.db")", R"(logOnServerName="gone.db")", 20599},
        {R"(Orders.cust)", R"(Orders.customer)", 20534},
        {R"(<table name="Orders")", R"(<table name="Orders" dllName="carrier-pigeon")", 20599},
    };
    for (const Case& c : cases) {
        QByteArray text = joinedTables;
        // The join attribute is removed first, so each case changes only one thing in a working
        // join.
        text.replace(R"( join="JOIN")", "").replace(c.from, c.to);
        try {
            open(text)->records().open();
            ADD_FAILURE() << c.to.toStdString() << " was accepted";
        } catch (const Error& error) {
            EXPECT_EQ(error.number(), c.number) << error.description();
        }
    }
    // Trying gone.db must not leave a new empty database file behind.
    EXPECT_FALSE(QFile::exists(dir_.filePath("gone.db")));
}

TEST_F(SqlRecordCursorTest, ADatabasePathThatIsNoFileSaysWhatItIs) {
    QDir(dir_.path()).mkdir("folder.db");
    // Opening a FIFO for reading waits for a writer, so this test only finishes if the path is
    // refused before it is opened.
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir_.filePath("pipe.db")).constData(), 0600), 0);
    const std::vector<std::pair<QByteArray, std::string>> cases = {
        {"folder.db", "is a folder, not a database file"},
        {"pipe.db", "is a FIFO (named pipe), not a database file"},
        {"/dev/null", "is a device, not a database file"},
        {"gone.db", "not found"},
    };
    for (const auto& [path, words] : cases) {
        QByteArray text = joinedTables;
        text.replace(R"( join="JOIN")", "")
            .replace(R"(logOnServerName="shop.db")", "logOnServerName=\"" + path + "\"");
        try {
            open(text)->records().open();
            ADD_FAILURE() << path.toStdString() << " was opened";
        } catch (const Error& error) {
            EXPECT_EQ(error.number(), 20599);
            EXPECT_NE(error.description().find(words), std::string::npos) << error.description();
        }
    }
}

// Names from the report file reach SQL only as quoted identifiers, however they are written.
TEST_F(SqlRecordCursorTest, NamesCannotAddSqlOfTheirOwn) {
    struct Case {
        QByteArray from, to;
    };
    // Each case writes SQL into a table location, a link column, a formula field or a sort field,
    // using brackets, double quotes or backquotes. Quoted as a single identifier, each one is only
    // a name that no table or column has.
    const std::vector<Case> cases = {
        {R"(location="orders")",
         R"(location="[orders] AS &quot;Orders&quot; UNION SELECT sql, 1, 1 FROM sqlite_master --]")"},
        {R"(location="orders")",
         R"(location="&quot;orders&quot; AS &quot;Orders&quot;; DELETE FROM audit --&quot;")"},
        {R"(location="orders")", R"(location="`orders` AS Orders --`")"},
        {R"(from="Orders.cust")", R"(from="Orders.[cust] OR 1=1 OR [cust]")"},
        {"<sort>", "<selectionFormula>{Orders.[id] = -1 OR 1=1 OR [id]} = 1</selectionFormula><sort>"},
        {R"(<field name="Orders.id")", R"(<field name="Orders.[id]; DELETE FROM audit; --")"},
    };
    for (const Case& c : cases) {
        QByteArray text = joinedTables;
        text.replace(R"( join="JOIN")", "").replace(c.from, c.to);
        auto report = open(text);
        // Both placements are tried, so names are checked whether the formula goes into the WHERE
        // clause or runs for each record.
        for (const FilterPlacement placement :
             {FilterPlacement::InDatabaseWherePossible, FilterPlacement::PerRecord}) {
            try {
                // Opens the records straight on the table's logon, with the placement chosen here
                // rather than by the document.
                const auto table = static_cast<ReportTable&>(report->database().tables().item(1)).logon();
                openSqlRecords(DataConnection::open(table, dir_.path()), *definition_,
                               report->records().recordFields(),
                               Formula::parse(definition_->selectionFormula), placement);
                ADD_FAILURE() << c.to.toStdString() << " was accepted";
            } catch (const Error& error) {
                // Each case must fail on its unknown name instead of running.
                EXPECT_EQ(error.number(), 20534) << c.to.toStdString() << ": " << error.description();
            }
        }
    }
    // A separate connection counts the audit rows; a DELETE that ran would leave none.
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "audit-check");
    db.setDatabaseName(dir_.filePath("shop.db"));
    ASSERT_TRUE(db.open());
    QSqlQuery audit("SELECT count(*) FROM audit", db);
    ASSERT_TRUE(audit.next());
    EXPECT_EQ(audit.value(0).toInt(), 1) << "a name ran a statement of its own";
}

TEST_F(SqlRecordCursorTest, SchemaQualifiedLocationsAndQuotesInNamesStillRead) {
    QByteArray text = joinedTables;
    text.replace(R"( join="JOIN")", "").replace(R"(location="orders")", R"(location="main.orders")");
    // A schema-qualified location still finds the three joined orders.
    EXPECT_EQ(readAll(*open(text)->records().open()).size(), 3);
    EXPECT_EQ(quotedIdentifier(R"(a"b)"), R"("a""b")");
    // Each dotted part is quoted on its own, and brackets stay as characters of the name.
    EXPECT_EQ(quotedTableLocation("sales.[orders]"), R"("sales"."[orders]")");
    EXPECT_THROW(quotedIdentifier(QStringLiteral("a") + QChar(0) + "b"), Error);
}

// A comparison of a number with text fails before any record is read, wherever the filter runs.
TEST_F(SqlRecordCursorTest, FormulaTypesAreCheckedAgainstTheColumns) {
    // Each mistyped comparison raises 20515, an unknown column or table raises 20534, and the
    // well-typed formula raises nothing (0).
    const std::vector<std::pair<QByteArray, long>> cases = {
        {R"({Orders.amount"x} > "6")", 20515},
        {R"({Customers.name} > 6)", 20515},
        {R"({Orders.id} in ["10", "11"])", 20515},
        {R"({Customers.name} = {Orders.id})", 20515},
        {R"({Orders.nickname} = 1)", 20534},
        {R"({Staff.id} = 1)", 20534},
        {R"({Orders.amount"x} > 6 and {Customers.name} >= "A")", 0},
    };
    for (const auto& [formula, number] : cases) {
        QByteArray text = joinedTables;
        text.replace(R"( join="JOIN")", "")
            .replace("<sort>", "<selectionFormula>" + QString::fromUtf8(formula).toHtmlEscaped().toUtf8() +
                                   "</selectionFormula><sort>");
        auto report = open(text);
        for (const FilterPlacement placement :
             {FilterPlacement::InDatabaseWherePossible, FilterPlacement::PerRecord}) {
            // Stays 0 when nothing is thrown, which is what the last case expects.
            long raised = 0;
            try {
                const auto table = static_cast<ReportTable&>(report->database().tables().item(1)).logon();
                openSqlRecords(DataConnection::open(table, dir_.path()), *definition_,
                               report->records().recordFields(),
                               Formula::parse(definition_->selectionFormula), placement);
            } catch (const Error& error) {
                raised = error.number();
            }
            EXPECT_EQ(raised, number) << formula.toStdString();
        }
    }
}

TEST_F(SqlRecordCursorTest, KeptSavedDataIsReadInsteadOfTheDatabase) {
    QByteArray tables = joinedTables;
    // The saved columns come in a different order from the details fields, yet records arrive in
    // field order: 99, Saved, 1.5. None of these values is in shop.db.
    auto report = open(tables.replace(R"( join="JOIN")", "") + R"(<savedData savedAt="2026-11-30T08:15:00">
        <column name="Customers.name"/><column name="Orders.id" type="integer"/>
        <column name="Orders.amount&quot;x" type="number"/>
        <row><v>Saved</v><v>99</v><v>1.5</v></row></savedData>)");
    ASSERT_TRUE(report->hasSavedData());
    EXPECT_EQ(readAll(*report->records().open()), (QList<QStringList>{{"99", "Saved", "1.5"}}));
    report->discardSavedData();
    EXPECT_FALSE(report->hasSavedData());
}

// A group field sorted on again orders once, by the group's direction, so that SQLite reads
// through an index on the order instead of sorting each group's records before the first.
TEST_F(SqlRecordCursorTest, AFieldOrderedTwiceOrdersOnceByItsFirstDirection) {
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "plan");
    db.setDatabaseName(dir_.filePath("shop.db"));
    ASSERT_TRUE(db.open());
    // An index on (cust, id) lets SQLite deliver the order with no temporary sort.
    QSqlQuery(db).exec("CREATE INDEX orders_by_cust ON orders (cust, id)");
    const auto orderedBy = [&](const QByteArray& groupOrder) {
        const QByteArray tables =
            R"(<tables><table name="Orders" location="orders" logOnServerName="shop.db"/></tables>
            <sort><field name="Orders.cust"/><field name="Orders.id"/></sort>
            <groups><group field="Orders.cust" order=")" +
            groupOrder + R"("/></groups>)";
        definition_ = std::make_shared<ReportDefinition>(readReportDefinition(
            R"(<report formatVersion="1">)" + tables +
                R"(<sections><section kind="details"><field source="Orders.id"/></section></sections></report>)",
            "t.rpt"));
        QSqlQuery plan(db);
        // Column 3 of EXPLAIN QUERY PLAN is each step's text; a TEMP B-TREE step means SQLite
        // sorts.
        EXPECT_TRUE(plan.exec("EXPLAIN QUERY PLAN " +
                              buildRecordQuery(*definition_, {FieldRef{"Orders", "id"}}, *db.driver())));
        QStringList steps;
        while (plan.next())
            steps.append(plan.value(3).toString());
        QStringList ids;
        ReportDocument report(definition_, *definition_, dir_.path());
        for (const QStringList& row : readAll(*report.records().open()))
            ids.append(row.first());
        return std::pair(steps.join("; "), ids);
    };
    const auto [ascendingPlan, ascending] = orderedBy("ascending");
    EXPECT_FALSE(ascendingPlan.contains("TEMP B-TREE")) << ascendingPlan.toStdString();
    // Ascending: 11 (cust 1), then 10 and 12 (cust 2), then 13 (cust 9).
    EXPECT_EQ(ascending, (QStringList{"11", "10", "12", "13"}));
    // A descending group gives cust 9, 2, 1, that is 13, 10, 12, 11, with ids still ascending
    // within cust 2.
    EXPECT_EQ(orderedBy("descending").second, (QStringList{"13", "10", "12", "11"}));
    db.close();
}

// Shares of a burst split the keys between them exactly: numeric keys in the database (negative
// ones too), text keys by hash as they arrive; each key's records come together.
TEST_F(SqlRecordCursorTest, BurstSharesCoverEveryKeyOnce) {
    // Sixty entries: amount is (i % 13) - 6, 13 values from -6 to 6; label is 'label ' plus i % 7,
    // 7 texts.
    ASSERT_NO_FATAL_FAILURE(testing::makeSqliteFile(
        dir_.filePath("keys.db"),
        {"CREATE TABLE entries (id INTEGER, amount INTEGER, label TEXT)",
         "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 60) "
         "INSERT INTO entries SELECT i, (i % 13) - 6, 'label ' || (i % 7) FROM n"}));
    definition_ = std::make_shared<ReportDefinition>(readReportDefinition(
        R"(<report formatVersion="1"><tables><table name="E" location="entries" logOnServerName="keys.db"/></tables>
           <sections><section kind="details"><field source="E.id"/></section></sections></report>)",
        "t.rpt"));
    for (const auto& [key, distinct] :
         std::vector<std::pair<std::string, int>>{{"E.amount", 13}, {"E.label", 7}}) {
        QMap<QString, int> shareOf;
        // Three shares, each with its own document; a key seen in two shares fails at once, and a
        // key seen in none fails the count.
        for (int share = 0; share < 3; ++share) {
            ReportDocument report(definition_, *definition_, dir_.path());
            report.burst({key, {"E.id"}, share, 3}, [&](runtime::BurstDocument& document) {
                const QString value = QString::fromStdString(document.key());
                EXPECT_FALSE(shareOf.contains(value)) << key << " key " << document.key() << " met twice";
                shareOf[value] = share;
            });
        }
        EXPECT_EQ(shareOf.size(), distinct) << key;
    }
}

// A text key's share is kept by SQLite itself, by the same rule as in memory: each share reads
// only its own records.
TEST_F(SqlRecordCursorTest, TextKeySharesAreKeptInTheDatabase) {
    // Every third label starts with Bergström, so keys with non-ASCII text are split too.
    ASSERT_NO_FATAL_FAILURE(testing::makeSqliteFile(
        dir_.filePath("keys.db"),
        {"CREATE TABLE entries (id INTEGER, label TEXT)",
         "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) "
         "INSERT INTO entries SELECT i, CASE i % 3 WHEN 0 THEN 'Bergström ' ELSE 'label ' END || (i % 50) "
         "FROM n"}));
    definition_ = std::make_shared<ReportDefinition>(readReportDefinition(
        R"(<report formatVersion="1"><tables><table name="E" location="entries" logOnServerName="keys.db"/></tables>
           <sections><section kind="details"><field source="E.label"/></section></sections></report>)",
        "t.rpt"));
    ReportDocument report(definition_, *definition_, dir_.path());
    const FieldRef label{"E", "label"};
    int read = 0;
    for (int share = 0; share < 4; ++share) {
        const RecordSplit split{label, share, 4, RecordSplit::Key::Text};
        const auto records = report.records().open({label}, {}, &split);
        int inShare = 0;
        while (records->next()) {
            // textKeyShare is the rule used in memory; every record a share reads must hash to
            // that share.
            EXPECT_EQ(textKeyShare(records->value(0).toString(), 4), share)
                << records->value(0).toString().toStdString();
            ++inShare;
        }
        // No share may take half of the 300 records or more.
        EXPECT_LT(inShare, 150) << "share " << share << " read " << inShare << " of 300 records";
        read += inShare;
    }
    EXPECT_EQ(read, 300);
}

TEST_F(SqlRecordCursorTest, BurstRefusesANullKeyBeforeAnyDocument) {
    // Record 3's owner is NULL and comes after two records that have keys.
    ASSERT_NO_FATAL_FAILURE(testing::makeSqliteFile(
        dir_.filePath("keys.db"), {"CREATE TABLE entries (id INTEGER, owner TEXT)",
                                   "INSERT INTO entries VALUES (1, 'a'), (2, 'b'), (3, NULL), (4, 'c')"}));
    definition_ = std::make_shared<ReportDefinition>(readReportDefinition(
        R"(<report formatVersion="1"><tables><table name="E" location="entries" logOnServerName="keys.db"/></tables>
           <sections><section kind="details"><field source="E.id"/></section></sections></report>)",
        "t.rpt"));
    ReportDocument report(definition_, *definition_, dir_.path());
    int documents = 0;
    // The null key is found before the first document is made, so the callback never runs.
    EXPECT_THROW(report.burst({"E.owner"}, [&](runtime::BurstDocument&) { ++documents; }), Error);
    EXPECT_EQ(documents, 0);
    // An unknown field yields a non-empty problem text; a usable field yields an empty one.
    EXPECT_NE(report.burstFieldProblem("E.nope"), "");
    EXPECT_EQ(report.burstFieldProblem("E.owner"), "");
}

} // namespace
} // namespace qr::reportrt
