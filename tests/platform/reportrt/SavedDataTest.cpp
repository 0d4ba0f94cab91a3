/*
 * Tests that data saved into a report file comes back unchanged and can stand in for a database
 * that cannot be reached. The first test collects values of every kind from a list cursor, writes
 * them into a template report in an in-memory buffer, reads the definition back and compares types
 * and values cell by cell. The fixture writes a shop database and a report with a per-customer
 * orders subreport. Its tests open reports through an application, export one together with its
 * data, then rename the database so that only the saved copy can answer.
 */
#include "platform/reportrt/ListCursor.h"
#include "platform/reportrt/SqliteFixture.h"
#include "reportrt/ReportApplication.h"
#include "reportrt/ReportDocument.h"
#include "reportrt/definition/ReportFileReader.h"
#include "reportrt/definition/SavedReportWriter.h"

#include "api/Error.h"
#include "api/ReportErrors.h"

#include <QBuffer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace qr::reportrt {
namespace {

TEST(SavedDataTest, EveryValueReadsBackAsItWasSaved) {
    // Eight columns of table T, one per kind of value; mixed holds an integer, a fraction and a
    // null, and the expected types below show it saved as Double.
    const QList<FieldRef> columns{{"T", "i"}, {"T", "x"}, {"T", "s"},     {"T", "d"},
                                  {"T", "t"}, {"T", "b"}, {"T", "mixed"}, {"T", "blob"}};
    // The rows cover edge values: nulls, a huge double, markup characters, control characters,
    // CRLF and a character beyond the Basic Multilingual Plane, empty text and bytes, and 1 << 60,
    // which needs 64 bits; the byte array's length is passed so bytes after its embedded zero are
    // kept.
    const QList<QList<QVariant>> rows{
        {qlonglong(-7), 0.1, QString("plain <&> \"text\""), QDate(2026, 2, 28),
         QDateTime(QDate(2026, 3, 1), QTime(23, 59, 58)), true, qlonglong(1),
         QByteArray("\x89PNG\0\xff\xfe", 7)},
        {QVariant(), 1e300, QString("ctrl \x01 and\r\nCRLF and \U0001F600"), QVariant(), QVariant(), false,
         2.5, QVariant()},
        {qlonglong(1) << 60, -2.25, QString(""), QDate(1999, 12, 31), QVariant(), QVariant(), QVariant(),
         QByteArray("")},
    };
    ListCursor cursor(columns, rows);
    // This collection time must be the savedAt read back, not the older one in the template below.
    const SavedData saved = collectSavedData(cursor, QDateTime(QDate(2026, 12, 13), QTime(1, 2, 3)));
    QBuffer file;
    file.open(QIODevice::WriteOnly);
    // The callback ignores the list it receives and returns the collected data with an empty first
    // member.
    writeReportWithSavedData(
        R"(<?xml version="1.0"?><report formatVersion="1"><savedData savedAt="2020-01-01T00:00:00"/></report>)",
        "/a", "/a",
        [&](const QStringList&) {
            return std::optional<SavedBody>({QString(), saved});
        },
        file);
    const ReportDefinition read = readReportDefinition(file.data(), "saved.rpt");
    ASSERT_TRUE(read.savedData);
    EXPECT_EQ(read.savedData->savedAt, saved.savedAt);
    EXPECT_EQ(read.savedData->columns, columns);
    EXPECT_EQ(read.savedData->types,
              (QList<QMetaType::Type>{QMetaType::LongLong, QMetaType::Double, QMetaType::QString,
                                      QMetaType::QDate, QMetaType::QDateTime, QMetaType::Bool,
                                      QMetaType::Double, QMetaType::QByteArray}));
    ASSERT_EQ(read.savedData->rows.size(), rows.size());
    for (qsizetype r = 0; r < rows.size(); ++r)
        for (qsizetype c = 0; c < columns.size(); ++c) {
            const QVariant& expected = rows[r][c];
            const QVariant& actual = read.savedData->rows[r][c];
            // Null-ness must match first, so that a missing value cannot come back as an empty one
            // or the reverse; the streamed row and column name a failing cell.
            EXPECT_EQ(actual.isNull(), expected.isNull()) << r << "," << c;
            if (!expected.isNull()) {
                // Comparing as text also shows that doubles such as 0.1 and 1e300 lost no digits.
                EXPECT_EQ(actual.toString(), expected.toString()) << r << "," << c;
                // Bytes come back as they were, not as text.
                if (expected.typeId() == QMetaType::QByteArray) {
                    EXPECT_EQ(actual.toByteArray(), expected.toByteArray()) << r << "," << c;
                }
            }
        }
}

// A main report of customers whose subreport shows each one's orders.
class SavedReportTest : public ::testing::Test {
  protected:
    // Builds shop.db and report.rpt in a fresh folder. The main report drops customer 3 and sorts
    // by id. Its details show the name and an Orders subreport linked from C.id to O.customer,
    // which keeps orders with qty above 1 sorted by id.
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        ASSERT_NO_FATAL_FAILURE(testing::makeShopFile(dir_.filePath("shop.db")));
        QFile report(dir_.filePath("report.rpt"));
        ASSERT_TRUE(report.open(QIODevice::WriteOnly));
        report.write(R"(<?xml version="1.0" encoding="UTF-8"?>
<report formatVersion="1">
  <tables><table name="C" location="customers" logOnServerName="shop.db"/></tables>
  <selectionFormula>{C.id} &lt;&gt; 3</selectionFormula>
  <sort><field name="C.id"/></sort>
  <sections><section kind="details">
    <field source="C.name"/>
    <subreport name="Orders"><link field="C.id" subreportField="O.customer"/></subreport>
  </section></sections>
  <subreports><subreport name="Orders">
    <tables><table name="O" location="orders" logOnServerName="shop.db"/></tables>
    <selectionFormula>{O.qty} &gt; 1</selectionFormula>
    <sort><field name="O.id"/></sort>
    <sections><section kind="details"><field source="O.id"/></section></sections>
  </subreport></subreports>
</report>
)");
    }

    // Each main record's name with the ids of its subreport records.
    static QStringList contents(ReportDocument& report) {
        // The subreport object is the last object of the first section, after the name field.
        const ObjectDef& link = report.definition().sections.first().objects.last();
        QStringList found;
        const auto records = report.records().open();
        // Where C.id sits among the cursor's columns; it is read for each record to feed the link.
        const int idColumn = static_cast<int>(records->columns().indexOf(FieldRef{"C", "id"}));
        while (records->next()) {
            // Column 0 is the name, so lines come out as Ann: 10 12, or as Bo: with no trailing
            // space when no order qualifies.
            QString line = records->value(0).toString() + ":";
            // linkedRecords asks the callback for the link value of the main record the cursor is
            // on now.
            const auto orders = report.subreports().linkedRecords(
                link, [&](const FieldRef&) { return records->value(idColumn); });
            while (orders->next())
                line += ' ' + orders->value(0).toString();
            found.append(line);
        }
        return found;
    }

    // dynamic_pointer_cast yields null if the opened report is not a ReportDocument.
    std::shared_ptr<ReportDocument> open(const QString& path) {
        return std::dynamic_pointer_cast<ReportDocument>(application_->openReport(path.toStdString()));
    }

    // Declared before application_, dir_ is built first and removed last, after the application is
    // gone.
    QTemporaryDir dir_;
    std::unique_ptr<runtime::Application> application_ = createReportApplication();
};

// Customer 3 is filtered out. Ann's orders 10 and 12 pass qty > 1 but 14 (qty 1) does not, and
// Bo's only order, 11, has qty 1.
TEST_F(SavedReportTest, SubreportRecordsFollowTheirMainRecord) {
    EXPECT_EQ(contents(*open(dir_.filePath("report.rpt"))), (QStringList{"Ann: 10 12", "Bo:"}));
}

TEST_F(SavedReportTest, ReportFileExportKeepsTheDataOfThisRun) {
    auto report = open(dir_.filePath("report.rpt"));
    // Keeps customers 2 and 3: Bo has no order above qty 1, and Cy's order 13 has qty 2.
    report->setRecordSelectionFormula("{C.id} >= 2");
    report->exportOptions().setDestinationType(1);
    report->exportOptions().setFormatType(1);
    report->exportOptions().setDiskFileName(dir_.filePath("elsewhere/saved.rpt").toStdString());
    report->exportReport(false);
    const QStringList expected{"Bo:", "Cy: 13"};
    ASSERT_EQ(contents(*report), expected);

    // With the database renamed, the saved copy is the only source for both the main report and
    // its subreport.
    ASSERT_TRUE(QFile::rename(dir_.filePath("shop.db"), dir_.filePath("away.db")));
    auto saved = open(dir_.filePath("elsewhere/saved.rpt"));
    EXPECT_TRUE(saved->hasSavedData());
    // The formula set before the export is kept in the copy, not the one from report.rpt.
    EXPECT_EQ(saved->recordSelectionFormula(), "{C.id} >= 2");
    EXPECT_EQ(contents(*saved), expected) << "read from the saved data, the database is gone";

    // Once the saved data is dropped, the subreport has none either, and reading goes back to the
    // database, which is gone.
    saved->discardSavedData();
    EXPECT_FALSE(saved->subreports().open("Orders")->hasSavedData());
    try {
        saved->records().open();
        ADD_FAILURE() << "discarded saved data still read";
    } catch (const Error& error) {
        // The copy lives in another folder, where a bare shop.db would point nowhere useful.
        EXPECT_EQ(error.number(), runtime::errors::SourceUnreachable);
        EXPECT_NE(error.description().find(dir_.filePath("shop.db").toStdString()), std::string::npos)
            << "the copy names the database by its absolute path: " << error.description();
    }
}

} // namespace
} // namespace qr::reportrt
