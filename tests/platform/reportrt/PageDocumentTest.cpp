/*
 * Checks the page document that a report fills as it lays itself out in one pass. The fixture
 * writes a SQLite file of orders and a grouped report over it into a temporary folder, and each
 * test opens that report and lays it out into a PageDocument. The tests compare the kept pages
 * with a streaming run, use the page-added callback while layout is still running, search text
 * with page rectangles, cancel a layout, and export from the kept pages after the table is
 * dropped.
 */
#include "reportrt/layout/PageDocument.h"
#include "platform/reportrt/SqliteFixture.h"
#include "reportrt/ReportApplication.h"
#include "reportrt/ReportDocument.h"
#include "reportrt/layout/PagePainter.h"

#include "api/Error.h"
#include "api/ReportErrors.h"

#include <QFile>
#include <QFontMetricsF>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace qr::reportrt {
namespace {

// Keeps a copy of each page passed to it, so the pages of a streaming run can be compared with the
// pages the document keeps.
class CollectingExporter : public PageExporter {
  public:
    void addPage(const Page& page) override { pages.push_back(page); }
    void finish() override {}
    std::vector<Page> pages;
};

// The ASSERT on the element count ends the comparison before the loop could index past the shorter
// list of elements.
void expectSamePage(const Page& actual, const Page& expected) {
    EXPECT_EQ(actual.number, expected.number);
    ASSERT_EQ(actual.elements.size(), expected.elements.size()) << "page " << expected.number;
    for (std::size_t i = 0; i < expected.elements.size(); ++i) {
        EXPECT_EQ(actual.elements[i].text, expected.elements[i].text);
        EXPECT_EQ(actual.elements[i].rect, expected.elements[i].rect);
    }
}

// A grouped report over 600 orders of 30 customers, long enough for many pages.
class PageDocumentTest : public ::testing::Test {
  protected:
    // Order i belongs to 'Customer ' || (i % 30), so each of the 30 customers has 20 orders, and
    // its amount is i * 1.5. Renaming order 333 gives "Fjord Outfitters" exactly one record, and
    // the find test relies on that name appearing in one group header and one detail row. The page
    // header's pageNofM element comes first on every page, which the first test reads.
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        ASSERT_NO_FATAL_FAILURE(testing::makeSqliteFile(
            dir_.filePath("shop.db"),
            {"CREATE TABLE orders (id INTEGER, customer TEXT, amount REAL)",
             "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 600) "
             "INSERT INTO orders SELECT i, 'Customer ' || (i % 30), i * 1.5 FROM n",
             "UPDATE orders SET customer = 'Fjord Outfitters' WHERE id = 333"}));
        QFile report(dir_.filePath("orders.rpt"));
        ASSERT_TRUE(report.open(QIODevice::WriteOnly));
        report.write(R"(<report formatVersion="1">
  <tables><table name="O" location="orders" logOnServerName="shop.db"/></tables>
  <sort><field name="O.id"/></sort>
  <groups><group field="O.customer"/></groups>
  <sections>
    <section kind="pageHeader" height="20"><special kind="pageNofM" width="120" height="12"/></section>
    <section kind="groupHeader" group="1" height="16"><field source="O.customer" width="200" height="12"/></section>
    <section kind="details" height="14">
      <field source="O.id" width="60" height="12"/>
      <field source="O.customer" x="70" width="200" height="12"/>
      <field source="O.amount" x="280" width="80" height="12" align="right"/>
    </section>
  </sections>
</report>)");
    }

    // The cast gives the ReportDocument interface, which has layOut, writePages and the export
    // options.
    std::shared_ptr<ReportDocument> open() {
        return std::dynamic_pointer_cast<ReportDocument>(
            application_->openReport(dir_.filePath("orders.rpt").toStdString()));
    }

    // The report keeps its connection open, so removing the file would not stop it reading.
    void dropOrders() {
        // Every read of orders fails after this, which shows whether an export reads the database
        // or the pages kept in memory.
        ASSERT_NO_FATAL_FAILURE(testing::makeSqliteFile(dir_.filePath("shop.db"), {"DROP TABLE orders"}));
    }

    // The empty callback means the layout is never cancelled.
    std::shared_ptr<PageDocument> laidOut(ReportDocument& report) {
        auto document = std::make_shared<PageDocument>();
        report.layOut(document, {});
        return document;
    }

    QTemporaryDir dir_;
    // Declared after dir_, so it is created after the temporary folder.
    std::unique_ptr<runtime::Application> application_ = createReportApplication();
};

TEST_F(PageDocumentTest, KeptPagesAreThePagesOfAStreamingRun) {
    auto report = open();
    CollectingExporter streamed;
    report->writePages(streamed);
    ASSERT_GT(streamed.pages.size(), 10U);

    std::vector<int> added;
    auto document = std::make_shared<PageDocument>();
    // The callback runs once for each page while layout is still going on, so the total is not yet
    // known and the first element reads "Page N of ?".
    document->setPageAdded([&](int page) {
        added.push_back(page);
        EXPECT_EQ(document->page(page).elements.front().text, QStringLiteral("Page %1 of ?").arg(page));
        EXPECT_NO_THROW(document->page(page)) << "a page can be shown as soon as it is added";
        EXPECT_FALSE(document->isComplete());
    });
    report->layOut(document, {});

    // The two runs must agree page for page. With 600 records at 14 points each, there are more
    // than 10 pages.
    ASSERT_TRUE(document->isComplete());
    const int count = document->pageCount();
    ASSERT_EQ(count, static_cast<int>(streamed.pages.size()));
    EXPECT_EQ(added.size(), streamed.pages.size());
    // One pass: "Page N of M" learns M at the end, and then reads as in two passes.
    for (int number : {count, 1, count / 2}) // random access, last first
        expectSamePage(document->page(number), streamed.pages[static_cast<std::size_t>(number - 1)]);
    // Page numbers start at 1, and a number past the last page throws.
    EXPECT_THROW(document->page(count + 1), std::out_of_range);
    // Once the document is complete, the kept pages show the real total, just as a two-pass run
    // would.
    EXPECT_EQ(document->page(1).elements.front().text, QStringLiteral("Page 1 of %1").arg(count));
}

// findAll matches case-insensitively, since a lowercase query finds "Fjord Outfitters". Each match
// gives its page, element index and a rectangle measured with the element's font, not the whole
// field.
TEST_F(PageDocumentTest, FindGivesThePageAndTheRectangleOfEachMatch) {
    auto report = open();
    const auto document = laidOut(*report);

    const std::vector<TextMatch> matches = document->findAll("fjord outfitters");
    ASSERT_EQ(matches.size(), 2U) << "its group header and its one record";
    const TextMatch& match = matches.back();
    const PageElement element = document->page(match.page).elements[static_cast<std::size_t>(match.element)];
    EXPECT_EQ(element.text, "Fjord Outfitters");
    EXPECT_TRUE(document->findAll("333").size() >= 1);
    const QFontMetricsF metrics(pageFont(element.font));
    EXPECT_DOUBLE_EQ(match.rect.left(), element.rect.left());
    EXPECT_NEAR(match.rect.width(), metrics.horizontalAdvance(element.text), 0.01);
    // Each rectangle gets 2 points of slack at the bottom, so a match may sit slightly lower than
    // its field.
    EXPECT_TRUE(element.rect.adjusted(0, 0, 0, 2).contains(match.rect.adjusted(0, 0, 0, -2)));

    // A part of a right-aligned number ends at the right edge of its field.
    const auto amounts = document->findAll("499.5");
    ASSERT_FALSE(amounts.empty());
    const PageElement amount =
        document->page(amounts.front().page).elements[static_cast<std::size_t>(amounts.front().element)];
    EXPECT_NEAR(amounts.front().rect.right(), amount.rect.right(), 0.01);

    // Stepping: forward from the first match reaches the second, backward from it returns.
    const auto first = document->find("Fjord", std::nullopt);
    ASSERT_TRUE(first);
    EXPECT_EQ(std::pair(first->page, first->element),
              std::pair(matches.front().page, matches.front().element));
    const auto second = document->find("Fjord", first);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->page, matches.back().page);
    EXPECT_EQ(document->find("Fjord", second, FindDirection::Backward), first);
    EXPECT_FALSE(document->find("Fjord", second));
    EXPECT_FALSE(document->find("no such text", std::nullopt));
}

TEST_F(PageDocumentTest, CancelledLayoutRaisesAndKeepsNothing) {
    auto report = open();
    auto document = std::make_shared<PageDocument>();
    try {
        // The callback is given the count of records read, and from 100 records on it answers
        // false. The test expects this to abort the layout with Cancelled.
        report->layOut(document, [](qlonglong records) { return records < 100; });
        FAIL() << "the layout was not cancelled";
    } catch (const Error& error) {
        EXPECT_EQ(error.number(), runtime::errors::Cancelled);
    }
    EXPECT_FALSE(document->isComplete());

    // Nothing kept: the export reads the data, so it fails once the data is gone.
    dropOrders();
    // Format 31 is PDF, as the export test below notes.
    report->exportOptions().setDestinationType(1);
    report->exportOptions().setFormatType(31);
    report->exportOptions().setDiskFileName(dir_.filePath("orders.pdf").toStdString());
    EXPECT_THROW(report->exportReport(false), Error);
    // A failed export leaves no file behind.
    EXPECT_FALSE(QFile::exists(dir_.filePath("orders.pdf")));
}

TEST_F(PageDocumentTest, ExportOfALaidOutReportDrawsItsPagesWithoutTheDatabase) {
    auto report = open();
    const auto document = laidOut(*report);
    dropOrders();

    report->exportOptions().setDestinationType(1);
    // Both formats are drawn from the kept pages, so they succeed although the table is gone.
    for (const int format : {31, 8}) { // PDF, text
        const QString target = dir_.filePath(QStringLiteral("orders.%1").arg(format));
        report->exportOptions().setFormatType(format);
        report->exportOptions().setDiskFileName(target.toStdString());
        EXPECT_NO_THROW(report->exportReport(false)) << format;
        EXPECT_GT(QFile(target).size(), 1000) << format;
    }

    // A changed selection formula is a new report: its pages are laid out from the data again.
    report->setRecordSelectionFormula("{O.id} < 10");
    // The new formula makes the kept pages obsolete, so the export reads the dropped table again
    // and fails.
    EXPECT_THROW(report->exportReport(false), Error);
}

} // namespace
} // namespace qr::reportrt
