/*
 * Runs whole reports through the report application against a SQLite shop database and checks
 * formula fields end to end. Each test writes report XML into a temporary directory and opens it.
 * It then exports the report by setting destination, format and file name on the export options,
 * and reads the written file back. OrdersReport groups by @Size, sorts by @Value descending, sums
 * and counts per group and for the report, and filters through a selection formula built on @Value
 * and C.name.
 */
#include "platform/reportrt/SqliteFixture.h"
#include "reportrt/ReportApplication.h"
#include "reportrt/ReportDocument.h"

#include "api/Error.h"
#include "api/ReportErrors.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace qr::reportrt {
namespace {

// Orders with computed fields: grouped by a formula field, sorted by another, summarised per group
// and for the report, and selected through one.
constexpr const char* OrdersReport = R"(<?xml version="1.0" encoding="UTF-8"?>
<report formatVersion="1">
  <tables>
    <table name="O" location="orders" logOnServerName="shop.db"/>
    <table name="C" location="customers" logOnServerName="shop.db"/>
  </tables>
  <links><link from="O.customer" to="C.id"/></links>
  <formulas>
    <formula name="Size">if {@Value} &gt;= 20 then "big" else "small"</formula>
    <formula name="Value">{O.qty} * 4.5</formula>
    <formula name="Who">UpperCase({C.name}) &amp; " #" &amp; ToText({O.id})</formula>
  </formulas>
  <selectionFormula>{@Value} &gt; 4.5 or {C.name} = "Bo"</selectionFormula>
  <groups><group field="@Size"/></groups>
  <sort><field name="@Value" order="descending"/></sort>
  <sections>
    <section kind="groupHeader" group="1" height="14"><field source="@Size" x="0" width="60" height="12"/></section>
    <section kind="details" height="14">
      <field source="@Who" heading="Who" x="0" width="100" height="12"/>
      <field source="@Value" heading="Value" x="100" width="60" height="12" format="0.00"/>
    </section>
    <section kind="groupFooter" group="1" height="14">
      <summary function="sum" source="@Value" x="100" width="60" height="12" format="0.00"/>
      <summary function="count" source="@Who" x="160" width="60" height="12"/>
    </section>
    <section kind="reportFooter" height="14">
      <summary function="maximum" source="@Who" x="0" width="100" height="12"/>
      <summary function="sum" source="@Value" x="100" width="60" height="12" format="0.00"/>
    </section>
  </sections>
</report>
)";

class FormulaFieldReportTest : public ::testing::Test {
  protected:
    // These are assertions, so a failure here stops the test before any report opens. makeShopFile
    // builds shop.db, the name the report's tables give as logOnServerName.
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        ASSERT_NO_FATAL_FAILURE(testing::makeShopFile(dir_.filePath("shop.db")));
    }

    // Every call writes the same report.rpt, so each replaces the text before it. The dynamic cast
    // yields null if openReport returns another kind of document.
    std::shared_ptr<ReportDocument> open(const QByteArray& text) {
        QFile file(dir_.filePath("report.rpt"));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        file.close();
        return std::dynamic_pointer_cast<ReportDocument>(
            application_->openReport(dir_.filePath("report.rpt").toStdString()));
    }

    // In the tests below, format 5 writes comma-separated lines with a heading row, format 8
    // writes laid-out text, and format 1 writes a report file that opens again with its data.
    QString exported(ReportDocument& report, int format, const QString& name) {
        report.exportOptions().setDestinationType(1);
        report.exportOptions().setFormatType(format);
        report.exportOptions().setDiskFileName(dir_.filePath(name).toStdString());
        report.exportReport(false);
        QFile file(dir_.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return QString::fromUtf8(file.readAll());
    }

    QTemporaryDir dir_;
    std::unique_ptr<runtime::Application> application_ = createReportApplication();
};

TEST_F(FormulaFieldReportTest, AreShownSummarisedGroupedSortedAndExported) {
    auto report = open(OrdersReport);
    // Values are qty * 4.5: 40.5 and 22.5 for Ann, 9 for Cy, 4.5 for Bo. Bo's 4.5 fails {@Value} >
    // 4.5 but passes through the name = "Bo" branch. The CSV holds detail rows only, big group
    // before small, descending by value, without the 0.00 format.
    EXPECT_EQ(exported(*report, 5, "orders.csv"), "Who,Value\r\n"
                                                  "ANN #12,40.5\r\n"
                                                  "ANN #10,22.5\r\n"
                                                  "CY #13,9\r\n"
                                                  "BO #11,4.5\r\n");
    const QString text = exported(*report, 8, "orders.txt");
    // Empty lines are dropped and simplified collapses column padding to single spaces, so only
    // the order and content of the text are compared.
    const QStringList lines = text.split('\n', Qt::SkipEmptyParts);
    QStringList trimmed;
    for (const QString& line : lines)
        trimmed.append(line.simplified());
    // The text follows the sections: group header, details with 0.00, then the group footer sum
    // and count (63.00 = 40.5 + 22.5, 13.50 = 9 + 4.5). Last comes the report footer, with the
    // largest @Who text, CY #13, and the total 76.50.
    EXPECT_EQ(trimmed, (QStringList{"big", "ANN #12 40.50", "ANN #10 22.50", "63.00 2", "small",
                                    "CY #13 9.00", "BO #11 4.50", "13.50 2", "CY #13 76.50"}))
        << text.toStdString();
}

TEST_F(FormulaFieldReportTest, SavedDataKeepsTheDatabaseFieldsAndComputesAgain) {
    auto report = open(OrdersReport);
    const QString fresh = exported(*report, 5, "fresh.csv");
    // The saved report is written before shop.db is removed, so the later export can only draw on
    // data kept in the file, with formulas computed again from it.
    exported(*report, 1, "saved.rpt");
    ASSERT_TRUE(QFile::remove(dir_.filePath("shop.db")));
    auto saved = std::dynamic_pointer_cast<ReportDocument>(
        application_->openReport(dir_.filePath("saved.rpt").toStdString()));
    ASSERT_TRUE(saved->hasSavedData());
    EXPECT_EQ(exported(*saved, 5, "again.csv"), fresh);
}

TEST_F(FormulaFieldReportTest, OpeningRefusesBrokenFormulaFieldsNamingTheLine) {
    const struct {
        const char* from;
        const char* to;
        int number;
        const char* message;
    } cases[] = {
        {"{O.qty} * 4.5", "{@Size} * 4.5", runtime::errors::ReportLoadFailed,
         "line 9: formula field @Size uses itself: @Size uses @Value uses @Size"},
        {"{O.qty} * 4.5", "{O.qty} * \"x\"", runtime::errors::FormulaError,
         "formula field @Value (line 10), position 9: expected a number, found text"},
        {"<field source=\"@Size\"", "<field source=\"@Sise\"", runtime::errors::ReportLoadFailed,
         "line 17: the report has no formula field @Sise"},
    };
    for (const auto& c : cases) {
        QByteArray text(OrdersReport);
        // Each searched text occurs once in OrdersReport, so replace changes exactly the intended
        // spot.
        text.replace(c.from, c.to);
        try {
            open(text);
            // Reaching this line means the broken report opened without throwing an Error.
            ADD_FAILURE() << c.message << ": opened";
        } catch (const Error& error) {
            EXPECT_EQ(error.number(), c.number) << error.description();
            // Only part of the description must match, so surrounding wording such as the report's
            // name may vary.
            EXPECT_NE(error.description().find(c.message), std::string::npos) << error.description();
        }
    }
}

} // namespace
} // namespace qr::reportrt
