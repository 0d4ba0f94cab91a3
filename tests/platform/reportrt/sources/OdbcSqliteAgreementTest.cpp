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
const char* const postgresRows[] = {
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
const char* const sqliteRows[] = {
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

std::shared_ptr<ReportDocument> mixedReport(const QString& tableAttributes, const QString& folder) {
    QString text = R"(<report formatVersion="1"><tables><table name="M" location="mixed" TABLE/></tables>
        <sort><field name="M.id"/></sort><sections><section kind="details">)";
    for (const char* column : {"id", "label", "code", "amount", "exact", "ratio", "day", "moment", "stamp"})
        text += QStringLiteral(R"(<field source="M.%1"/>)").arg(QLatin1String(column));
    text += "</section></sections></report>";
    text.replace("TABLE", tableAttributes);
    auto definition = std::make_shared<ReportDefinition>(readReportDefinition(text.toUtf8(), "t.rpt"));
    return std::make_shared<ReportDocument>(definition, *definition, folder);
}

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
            Read& read = row.emplace_back(Read{{}, records->value(i).isNull()});
            records->appendText(i, read.text);
        }
    }
    return rows;
}

TEST(OdbcSqliteAgreementTest, PostgresThroughOdbcReadsAsTheSameRowsInSqlite) {
    if (env("QUILLRUN_TEST_PG_PORT").isEmpty())
        GTEST_SKIP() << "no PostgreSQL cluster (run through with_sources.sh as root)";
    const QString user = env("QUILLRUN_TEST_PG_USER");
    const QString password = env("QUILLRUN_TEST_PG_PASSWORD");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QODBC", "setup");
        db.setDatabaseName(odbcConnectionString("QuillrunPostgres", "shop", {user, password}));
        ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();
        QSqlQuery query(db);
        for (const char* sql : postgresRows)
            ASSERT_TRUE(query.exec(QString::fromUtf8(sql))) << query.lastError().text().toStdString();
    }
    QSqlDatabase::removeDatabase("setup");
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_NO_FATAL_FAILURE(
        testing::makeSqliteFile(dir.filePath("mixed.db"), {sqliteRows[0], sqliteRows[1]}));

    auto postgres = mixedReport(
        R"(dllName="odbc" logOnServerName="QuillrunPostgres" logOnDatabaseName="shop")", dir.path());
    static_cast<ReportTable&>(postgres->database().tables().item(1))
        .setLogOnInfo("", " ", user.toStdString(), password.toStdString());
    auto sqlite = mixedReport(R"(logOnServerName="mixed.db")", dir.path());

    const QList<QList<Read>> throughOdbc = readAll(*postgres);
    const QList<QList<Read>> direct = readAll(*sqlite);
    ASSERT_EQ(throughOdbc.size(), 5);
    ASSERT_EQ(direct.size(), throughOdbc.size());
    for (qsizetype row = 0; row < direct.size(); ++row)
        for (qsizetype column = 0; column < direct[row].size(); ++column) {
            EXPECT_EQ(throughOdbc[row][column].text.toStdString(), direct[row][column].text.toStdString())
                << "row " << row << ", column " << column;
            EXPECT_EQ(throughOdbc[row][column].null, direct[row][column].null)
                << "row " << row << ", column " << column;
        }
    EXPECT_EQ(throughOdbc[1][1].text.size(), 30000 * 10) << "the wide text arrives whole";
    EXPECT_TRUE(throughOdbc[2][1].null);
    EXPECT_FALSE(throughOdbc[3][1].null) << "empty text is not null";
}

} // namespace
} // namespace qr::reportrt
