/*
 * Checks that values read from PostgreSQL through ODBC give the same text and null flags as the
 * same rows read directly from SQLite, and that long values fetched among thousands of rows arrive
 * whole. runInPostgres creates the tables over a temporary ODBC connection and makeSqliteFile
 * writes the SQLite copy. tableReport builds a report listing the given columns sorted by id, and
 * readAll collects each value's appended text with its null flag. Both tests skip unless a
 * PostgreSQL port is set.
 */
#include "platform/reportrt/SqliteFixture.h"
#include "reportrt/ReportDocument.h"
#include "reportrt/data/OdbcConnectionString.h"
#include "reportrt/data/ReportTable.h"
#include "reportrt/definition/ReportFileReader.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Runs under with_sources.sh, which starts PostgreSQL and defines the ODBC data sources.
namespace qr::reportrt {
namespace {

QString env(const char* name) {
    return qEnvironmentVariable(name);
}

// The same rows in PostgreSQL, read through ODBC, and in SQLite, read directly: wide text past any
// bound buffer (with characters outside the Basic Multilingual Plane), decimals longer than their
// declared size, nulls next to empty text, dates, times and timestamps.
const std::initializer_list<const char*> postgresRows = {
    "DROP TABLE IF EXISTS mixed",
    "CREATE TABLE mixed (id bigint, label text, code varchar(4), amount numeric(12, 2), exact numeric, "
    "ratio double precision, day date, moment time, stamp timestamp)",
    "INSERT INTO mixed VALUES "
    "(1, 'Bergström & Söner', 'ab', -20.50, 0.000001, 0.1, '2024-02-29', '13:45:06', '2024-02-29 13:45:06'),"
    "(2, repeat('ä€😀 ', 30000), '😀😀😀😀', 1234567890.12, "
    "123456789012345678901234567890123456.123456789012345, 1e300, '0001-01-01', '00:00:00', "
    "'9999-12-31 23:59:59'),"
    "(3, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),"
    "(4, '', '', 0, 0, 0, '1970-01-01', '23:59:59', '1970-01-01 00:00:00'),"
    "(9007199254740993, 'Café \"Le Petit\"', 'x,y', 5, 7.50, -2.5, '2000-01-01', '12:00:00', "
    "'2000-01-01 12:00:00')",
};
// The time column holds what a time reads as in the data text.
const std::initializer_list<const char*> sqliteRows = {
    "CREATE TABLE mixed (id INTEGER, label TEXT, code TEXT, amount TEXT, exact TEXT, ratio REAL, day TEXT, "
    "moment TEXT, stamp TEXT)",
    "INSERT INTO mixed VALUES "
    "(1, 'Bergström & Söner', 'ab', '-20.50', '0.000001', 0.1, '2024-02-29', '13:45:06.000', "
    "'2024-02-29 13:45:06'),"
    "(2, replace(hex(zeroblob(30000)), '00', 'ä€😀 '), '😀😀😀😀', '1234567890.12', "
    "'123456789012345678901234567890123456.123456789012345', 1e300, '0001-01-01', '00:00:00.000', "
    "'9999-12-31 23:59:59'),"
    "(3, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),"
    "(4, '', '', '0.00', '0', 0, '1970-01-01', '23:59:59.000', '1970-01-01 00:00:00'),"
    "(9007199254740993, 'Café \"Le Petit\"', 'x,y', '5.00', '7.50', -2.5, '2000-01-01', '12:00:00.000', "
    "'2000-01-01 12:00:00')",
};

// The %2 attributes choose the source: ODBC log-on attributes for PostgreSQL, or a bare file name
// for SQLite together with the folder handed to the document.
std::shared_ptr<ReportDocument> tableReport(const char* table, std::initializer_list<const char*> columns,
                                            const QString& tableAttributes, const QString& folder) {
    QString text = QStringLiteral(R"(<report formatVersion="1"><tables><table name="M" location="%1" %2/>
        </tables><sort><field name="M.id"/></sort><sections><section kind="details">)")
                       .arg(QLatin1String(table), tableAttributes);
    for (const char* column : columns)
        text += QStringLiteral(R"(<field source="M.%1"/>)").arg(QLatin1String(column));
    text += "</section></sections></report>";
    auto definition = std::make_shared<ReportDefinition>(readReportDefinition(text.toUtf8(), "t.rpt"));
    return std::make_shared<ReportDocument>(definition, *definition, folder);
}

std::shared_ptr<ReportDocument> mixedReport(const QString& tableAttributes, const QString& folder) {
    return tableReport("mixed", {"id", "label", "code", "amount", "exact", "ratio", "day", "moment", "stamp"},
                       tableAttributes, folder);
}

// The inner block destroys db and query before removeDatabase, because a named connection should
// not be removed while handles to it still exist.
void runInPostgres(std::initializer_list<const char*> statements) {
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QODBC", "setup");
        // odbcConnectionString builds the string from the DSN, the database and the user and
        // password, and QODBC takes that string as its database name.
        db.setDatabaseName(odbcConnectionString(
            "QuillrunPostgres", "shop", {env("QUILLRUN_TEST_PG_USER"), env("QUILLRUN_TEST_PG_PASSWORD")}));
        ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();
        QSqlQuery query(db);
        for (const char* sql : statements)
            ASSERT_TRUE(query.exec(QString::fromUtf8(sql))) << query.lastError().text().toStdString();
    }
    QSqlDatabase::removeDatabase("setup");
}

// A report on the PostgreSQL table through ODBC, logged on as the test's role.
template <typename MakeReport>
std::shared_ptr<ReportDocument> postgresReport(const MakeReport& makeReport, const QString& folder) {
    auto report =
        makeReport(R"(dllName="odbc" logOnServerName="QuillrunPostgres" logOnDatabaseName="shop")", folder);
    // Item 1 is the report's only table, and it receives the role from the environment.
    static_cast<ReportTable&>(report->database().tables().item(1))
        .setLogOnInfo("", " ", env("QUILLRUN_TEST_PG_USER").toStdString(),
                      env("QUILLRUN_TEST_PG_PASSWORD").toStdString());
    return report;
}

// One value as read: the text appendText wrote and whether the value was null, so that null and
// empty text stay distinct.
struct Read {
    QByteArray text;
    bool null;
    bool operator==(const Read&) const = default;
};

QList<QList<Read>> readAll(ReportDocument& document) {
    QList<QList<Read>> rows;
    const auto records = document.records().open();
    while (records->next()) {
        QList<Read>& row = rows.emplace_back();
        for (int i = 0; i < records->columns().size(); ++i) {
            // The null flag is taken from value before appendText adds to the new entry's empty
            // text.
            Read& read = row.emplace_back(Read{{}, records->value(i).isNull()});
            records->appendText(i, read.text);
        }
    }
    return rows;
}

TEST(OdbcSqliteAgreementTest, PostgresThroughOdbcReadsAsTheSameRowsInSqlite) {
    if (env("QUILLRUN_TEST_PG_PORT").isEmpty())
        GTEST_SKIP() << "no PostgreSQL cluster (run through with_sources.sh as root)";
    ASSERT_NO_FATAL_FAILURE(runInPostgres(postgresRows));
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_NO_FATAL_FAILURE(testing::makeSqliteFile(dir.filePath("mixed.db"), sqliteRows));

    auto postgres = postgresReport(mixedReport, dir.path());
    auto sqlite = mixedReport(R"(logOnServerName="mixed.db")", dir.path());

    const QList<QList<Read>> throughOdbc = readAll(*postgres);
    const QList<QList<Read>> direct = readAll(*sqlite);
    // Five rows in id order from the sort, each then compared column by column as text.
    ASSERT_EQ(throughOdbc.size(), 5);
    ASSERT_EQ(direct.size(), throughOdbc.size());
    for (qsizetype row = 0; row < direct.size(); ++row)
        for (qsizetype column = 0; column < direct[row].size(); ++column) {
            // Comparing text rather than converted values means a large bigint or a long decimal
            // must keep every digit.
            EXPECT_EQ(throughOdbc[row][column].text.toStdString(), direct[row][column].text.toStdString())
                << "row " << row << ", column " << column;
            EXPECT_EQ(throughOdbc[row][column].null, direct[row][column].null)
                << "row " << row << ", column " << column;
        }
    // Row index 1 is id 2, whose label is 30000 repeats of ä, €, 😀 and a space. In UTF-8 these
    // take 2 + 3 + 4 + 1 = 10 bytes, so 300000 bytes in all. SQLite builds the same text by
    // replacing each of the 30000 "00" pairs in the hex of a 30000-byte zero blob.
    EXPECT_EQ(throughOdbc[1][1].text.size(), 30000 * 10) << "the wide text arrives whole";
    // Index 2 is id 3, the all-null row, and index 3 is id 4, whose empty text must read as not
    // null.
    EXPECT_TRUE(throughOdbc[2][1].null);
    EXPECT_FALSE(throughOdbc[3][1].null) << "empty text is not null";
}

// Rows are fetched in blocks: a value past its buffer, whether a block's first row, its last or
// neither, is read whole, and the rows after it, in its block and in blocks with no such value, read
// their own values.
TEST(OdbcSqliteAgreementTest, LongValuesAmongManyBlocksOfRows) {
    if (env("QUILLRUN_TEST_PG_PORT").isEmpty())
        GTEST_SKIP() << "no PostgreSQL cluster (run through with_sources.sh as root)";
    // Ids 100, 512, 513 and 1024 get labels of 1000 + id w characters, for example 1100 for id
    // 100, so 512 and 513 are two wide rows in a row. Every other id gets n followed by its
    // number.
    ASSERT_NO_FATAL_FAILURE(runInPostgres({
        "DROP TABLE IF EXISTS spread",
        "CREATE TABLE spread AS SELECT id, CASE WHEN id IN (100, 512, 513, 1024) THEN repeat('w', 1000 + id) "
        "ELSE 'n' || id END AS label FROM generate_series(1, 3000) AS id",
    }));
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto spread = [](const QString& attributes, const QString& folder) {
        return tableReport("spread", {"id", "label"}, attributes, folder);
    };
    const QList<QList<Read>> rows = readAll(*postgresReport(spread, dir.path()));
    // The sort by id puts id n at index n - 1.
    ASSERT_EQ(rows.size(), 3000);
    for (int id = 1; id <= 3000; ++id) {
        const bool wide = id == 100 || id == 512 || id == 513 || id == 1024;
        // Rebuilds each expected label as the CREATE did: id 513 expects 1513 w characters and id
        // 7 expects n7.
        const QByteArray label = wide ? QByteArray(1000 + id, 'w') : "n" + QByteArray::number(id);
        ASSERT_EQ(rows[id - 1][1].text.toStdString(), label.toStdString()) << "id " << id;
    }
}

} // namespace
} // namespace qr::reportrt
