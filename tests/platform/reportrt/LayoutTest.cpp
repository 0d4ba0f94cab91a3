/*
 * Runs layoutReport over in-memory records and checks the pages it hands on. It covers group and
 * report summaries, repeated page headers and footers, the page count that makes pages wait in a
 * temporary file, cancelling, failing to make that file, keepTogether and newPageAfter, linked
 * subreports, paper and margin checks, and the cutting of huge values; the last two tests cover
 * SummaryTotal and formatValue alone. report wraps section markup into a definition, layOut runs
 * it with a fixed print time and ListSubreports as the subreport source, and texts reads a page
 * back in reading order.
 */
#include "api/Error.h"
#include "api/ReportErrors.h"
#include "platform/reportrt/ListCursor.h"
#include "reportrt/common/ValueFormat.h"
#include "reportrt/definition/ReportFileReader.h"
#include "reportrt/layout/ReportLayout.h"
#include "reportrt/layout/SummaryTotal.h"

#include <QLocale>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

namespace qr::reportrt {
namespace {

using Rows = QList<QList<QVariant>>;

const QList<FieldRef> SalesColumns{{"S", "region"}, {"S", "name"}, {"S", "amount"}};

// Rows come region by region, with names numbered from 1 and amounts of ten times that number:
// salesRows(2, {"East", "West"}) gives East-1 10, East-2 20, West-1 10, West-2 20.
Rows salesRows(int perRegion, const QStringList& regions) {
    Rows rows;
    for (const QString& region : regions)
        for (int i = 1; i <= perRegion; ++i)
            rows.append({region, QStringLiteral("%1-%2").arg(region).arg(i), i * 10});
    return rows;
}

// The body goes inside sections, with the page markup before it; without a page argument the paper
// is A5.
ReportDefinition report(const QString& body, const QString& page = QStringLiteral("<page paper=\"A5\"/>")) {
    return readReportDefinition(
        QStringLiteral("<report formatVersion=\"1\">%1<sections>%2</sections></report>")
            .arg(page, body)
            .toUtf8(),
        "test.rpt");
}

// Subreport records from one list whose first column is the linked field.
class ListSubreports : public SubreportSource {
  public:
    // rows_ is a reference, so the rows given must outlive this source.
    explicit ListSubreports(const Rows& rows) : rows_(rows) {}

    std::unique_ptr<RecordCursor>
    linkedRecords(const ObjectDef& object,
                  const std::function<QVariant(const FieldRef&)>& mainValue) override {
        // Keeps the rows whose first column equals the main report's value for the first link's
        // main field; any further links are not consulted.
        Rows linked;
        for (const QList<QVariant>& row : rows_)
            if (row[0] == mainValue(object.links.front().mainField))
                linked.append(row);
        // The linked rows are read through the columns L.region and L.note, matching the link
        // fields the subreports below use.
        return std::make_unique<ListCursor>(QList<FieldRef>{{"L", "region"}, {"L", "note"}}, linked);
    }
    // Nested subreports draw on the same list.
    SubreportSource& inside(const ObjectDef&) override { return *this; }

  private:
    const Rows& rows_;
};

// Runs a definition over the sales rows; the subreport rows feed every subreport, and readings,
// when given, counts how often the layout asks the factory for a new cursor.
std::vector<Page> layOut(const ReportDefinition& definition, const Rows& rows, const Rows& subreportRows = {},
                         int* readings = nullptr) {
    ListSubreports subreports(subreportRows);
    LayoutServices services;
    // A fixed print time makes printDate fields predictable, as with 24.12.2026 in the page tests.
    services.printTime = QDateTime(QDate(2026, 12, 24), QTime(18, 30));
    services.subreports = &subreports;
    std::vector<Page> pages;
    layoutReport(
        definition,
        [&] {
            if (readings)
                ++*readings;
            return std::make_unique<ListCursor>(SalesColumns, rows);
        },
        services, [&](Page&& page) { pages.push_back(std::move(page)); });
    return pages;
}

// The texts of a page in reading order: top to bottom, then left to right.
QStringList texts(const Page& page) {
    std::vector<const PageElement*> elements;
    for (const PageElement& element : page.elements)
        if (element.kind == PageElement::Kind::Text)
            elements.push_back(&element);
    // stable_sort keeps page order for texts that share a top-left corner.
    std::stable_sort(elements.begin(), elements.end(), [](const PageElement* a, const PageElement* b) {
        return std::pair(a->rect.top(), a->rect.left()) < std::pair(b->rect.top(), b->rect.left());
    });
    QStringList result;
    for (const PageElement* element : elements)
        result.append(element->text);
    return result;
}

QStringList allTexts(const std::vector<Page>& pages) {
    QStringList result;
    for (const Page& page : pages)
        result += texts(page);
    return result;
}

const QString GroupedBody = QStringLiteral(R"(
    <section kind="groupHeader" group="1" height="20"><field source="S.region" width="100" height="12"/></section>
    <section kind="details" height="14">
      <special kind="recordNumber" width="20" height="12"/>
      <field source="S.name" x="30" width="100" height="12"/>
      <field source="S.amount" x="140" width="60" height="12" format="#,##0.00" align="right"/>
    </section>
    <section kind="groupFooter" group="1" height="20">
      <summary function="count" source="S.amount" width="20" height="12"/>
      <summary function="sum" source="S.amount" x="140" width="60" height="12" format="#,##0.00"/>
    </section>
    <section kind="reportFooter" height="20">
      <summary function="average" source="S.amount" width="60" height="12" format="0.0"/>
      <summary function="maximum" source="S.amount" x="70" width="60" height="12"/>
      <summary function="sum" source="S.amount" x="140" width="60" height="12" format="$#,##0"/>
    </section>)");

// The group breaks on S.region; the attribute string is only searched for the words keep and
// newPage.
ReportDefinition groupedReport(const QString& groupAttributes = {}) {
    ReportDefinition definition = report(GroupedBody);
    definition.groups.append(GroupDef{{"S", "region"}});
    definition.groups.front().keepTogether = groupAttributes.contains("keep");
    definition.groups.front().newPageAfter = groupAttributes.contains("newPage");
    return definition;
}

TEST(Layout, GroupsCarryTheirOwnSummariesAndTheReportFooterTheGrandTotals) {
    const std::vector<Page> pages = layOut(groupedReport(), salesRows(2, {"East", "West"}));
    ASSERT_EQ(pages.size(), 1u);
    // Worked: record numbers run on across groups (1 to 4), each group footer counts 2 and sums
    // 30.00, and the report footer averages 60 / 4 = 15.0, finds the maximum 20 and sums to $60.
    EXPECT_EQ(allTexts(pages),
              QStringList({"East",   "1",     "East-1", "10.00", "2",      "East-2", "20.00",
                           "2",      "30.00", "West",   "3",     "West-1", "10.00",  "4",
                           "West-2", "20.00", "2",      "30.00", "15.0",   "20",     "$60"}));
}

TEST(Layout, AGroupHeaderShowsTheTotalsOfTheGroupThatFollows) {
    ReportDefinition definition = report(QStringLiteral(R"(
        <section kind="groupHeader" group="1" height="20">
          <field source="S.region" width="100" height="12"/>
          <summary function="sum" source="S.amount" x="140" width="60" height="12"/>
        </section>
        <section kind="details" height="14"><field source="S.name" width="100" height="12"/></section>)"));
    definition.groups.append(GroupDef{{"S", "region"}});
    // Each group header sums the records after it: East and West give 10 + 20 = 30, and North
    // gives 10 + 20 + 30 = 60.
    EXPECT_EQ(allTexts(layOut(definition, salesRows(2, {"East", "West"}) + salesRows(3, {"North"}))),
              QStringList({"East", "30", "East-1", "East-2", "West", "30", "West-1", "West-2", "North", "60",
                           "North-1", "North-2", "North-3"}));
}

TEST(Layout, AnEmptyReportStillHasOnePageWithItsHeadersAndFooters) {
    const std::vector<Page> pages = layOut(groupedReport(), {});
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(allTexts(pages), QStringList({"", "", ""}));
}

const QString PagedBody = QStringLiteral(R"(
    <section kind="reportHeader" height="30"><text width="200" height="20">Title</text></section>
    <section kind="pageHeader" height="20"><text width="100" height="12">Heading</text></section>
    <section kind="details" height="100"><field source="S.name" width="100" height="12"/></section>
    <section kind="pageFooter" height="20">
      <special kind="pageNofM" width="100" height="12"/>
      <special kind="printDate" x="110" width="80" height="12" format="dd.MM.yyyy"/>
    </section>)");

TEST(Layout, PagesRepeatTheirHeaderAndFooterAndCountThemselves) {
    // A5 is 595 points tall; margins 36 and the page header and footer leave 483 for the body.
    const std::vector<Page> pages = layOut(report(PagedBody), salesRows(10, {"N"}));
    // Worked: page one holds the 30-point title and four 100-point records (430 of 483); page two
    // holds four more, leaving two for the third page.
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(texts(pages[0]),
              QStringList({"Title", "Heading", "N-1", "N-2", "N-3", "N-4", "Page 1 of 3", "24.12.2026"}));
    EXPECT_EQ(texts(pages[1]).mid(0, 2), QStringList({"Heading", "N-5"}));
    EXPECT_EQ(texts(pages[2]).mid(0, 4), QStringList({"Heading", "N-9", "N-10", "Page 3 of 3"}));
    EXPECT_DOUBLE_EQ(pages[0].height, 595.0);
    // The footer sits at the foot of the frame whatever the page holds.
    const auto footer = std::find_if(pages[2].elements.begin(), pages[2].elements.end(),
                                     [](const PageElement& e) { return e.role == BandRole::PageFooter; });
    // 595 - 36 margin - 20 footer = 539, even on the last page with only two records.
    EXPECT_DOUBLE_EQ(footer->rect.top(), 595.0 - 36 - 20);
}

// Pages wait in a temporary file until the last one gives the count: the records are read once
// (twice where a group header needs its totals first), and every page comes back whole.
TEST(Layout, AReportThatCountsItsPagesReadsItsRecordsOnceAndHandsOnEveryPageWhole) {
    const QString groupHeader = QStringLiteral(R"(<section kind="groupHeader" group="1" height="20">
        <field source="S.region" width="100" height="12"/>
        <summary function="sum" source="S.amount" x="110" width="60" height="12"/></section>)");
    ReportDefinition grouped = report(groupHeader + PagedBody);
    grouped.groups.append(GroupDef{{"S", "region"}});
    // Times are values a page keeps whole rather than packed (see StoredValue).
    Rows rows;
    // Six records: the first four in East and the last two in West, each with a time in the name
    // column and amount i, so East sums to 1 + 2 + 3 + 4 = 10 and West to 5 + 6 = 11.
    for (int i = 1; i <= 6; ++i)
        rows.append({i <= 4 ? "East" : "West", QTime(9, i), i});
    // Each case gives the definition, the expected number of record readings, the first page's
    // texts and the page count.
    const struct {
        ReportDefinition definition;
        int readings;
        QStringList firstPage;
        int pages;
    } cases[] = {
        {report(PagedBody),
         1,
         {"Title", "Heading", "09:01:00.000", "09:02:00.000", "09:03:00.000", "09:04:00.000", "Page 1 of 2",
          "24.12.2026"},
         2},
        {grouped,
         2,
         {"Title", "Heading", "East", "10", "09:01:00.000", "09:02:00.000", "09:03:00.000", "09:04:00.000",
          "West", "11", "Page 1 of 2", "24.12.2026"},
         2},
    };
    for (const auto& [definition, readings, firstPage, pageCount] : cases) {
        int read = 0;
        const std::vector<Page> pages = layOut(definition, rows, {}, &read);
        EXPECT_EQ(read, readings);
        ASSERT_EQ(pages.size(), static_cast<std::size_t>(pageCount));
        EXPECT_EQ(texts(pages[0]), firstPage) << texts(pages[0]).join('|').toStdString();
        QList<QVariant> values;
        for (const Page& page : pages) {
            EXPECT_TRUE(
                texts(page).contains(QStringLiteral("Page %1 of %2").arg(page.number).arg(pageCount)));
            // No page leaves with a page count still to be filled in.
            EXPECT_TRUE(page.pendingPageCount.empty());
            for (const PageElement& element : page.elements)
                if (element.value.typeId() == QMetaType::QTime)
                    values.append(element.value);
        }
        // Every time value comes back once, in order, and still a QTime, across all pages.
        EXPECT_EQ(values, QList<QVariant>({QTime(9, 1), QTime(9, 2), QTime(9, 3), QTime(9, 4), QTime(9, 5),
                                           QTime(9, 6)}));
    }
}

// Writing the waiting pages takes a while too: a cancel then still ends the run.
TEST(Layout, ARunCanBeCancelledWhileItsWaitingPagesAreHandedOn) {
    const Rows rows = salesRows(10, {"N"});
    LayoutServices services;
    // One call a record while laying out; the calls after those come while the pages are handed on.
    int calls = 0;
    // Worked: with ten records, calls 1 to 10 return true and call 11 returns false, which ends
    // the run.
    services.progress = [&](qlonglong) { return ++calls <= rows.size(); };
    int pages = 0;
    try {
        layoutReport(
            report(PagedBody), [&] { return std::make_unique<ListCursor>(SalesColumns, rows); }, services,
            [&](Page&&) { ++pages; });
        FAIL() << "expected the run to be cancelled";
    } catch (const Error& error) {
        EXPECT_EQ(error.number(), runtime::errors::Cancelled);
    }
    // No page reached the sink, since pages wait for the count and the cancel came before any was
    // handed on.
    EXPECT_EQ(pages, 0);
}

TEST(Layout, PagesThatWaitForTheirCountFailWithTheUsualErrorWithoutATemporaryFile) {
    // A file where the temporary folder should be: no file can be made in it, not even by root.
    QTemporaryFile notAFolder;
    ASSERT_TRUE(notAFolder.open());
    const QByteArray temporary = qgetenv("TMPDIR");
    // TMPDIR is put back after the test; isNull tells an unset variable apart from an empty one.
    const auto restore = qScopeGuard([&] {
        if (temporary.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", temporary);
    });
    // QFile::encodeName turns the path into the bytes the environment expects.
    qputenv("TMPDIR", QFile::encodeName(notAFolder.fileName()));
    try {
        const std::vector<Page> pages = layOut(report(PagedBody), salesRows(10, {"N"}));
        FAIL() << "expected an error, got " << pages.size() << " pages";
    } catch (const Error& error) {
        EXPECT_EQ(error.number(), runtime::errors::OutputNotWritable);
        // The description must mention the temporary file as the cause.
        EXPECT_NE(error.description().find("temporary file"), std::string::npos) << error.description();
    }
}

TEST(Layout, KeepTogetherMovesAWholeGroupToTheNextPage) {
    // Each group is 20 + 3 x 14 + 20 = 82 points; A5 holds 523: six groups fit, the seventh moves.
    const QStringList regions{"A", "B", "C", "D", "E", "F", "G"};
    const std::vector<Page> flowing = layOut(groupedReport(), salesRows(3, regions));
    const std::vector<Page> kept = layOut(groupedReport("keep"), salesRows(3, regions));
    ASSERT_EQ(kept.size(), 2u);
    // With keepTogether, G's group header opens the second page.
    EXPECT_EQ(texts(kept[1]).front(), "G");
    ASSERT_EQ(flowing.size(), 2u);
    // Flowing, G's group starts on the first page, so page two opens with one of its later lines.
    EXPECT_NE(texts(flowing[1]).front(), "G");
}

TEST(Layout, NewPageAfterStartsEachGroupOnItsOwnPage) {
    // One record per region: each group ends with a page break, so the three groups fill three
    // pages.
    const std::vector<Page> pages = layOut(groupedReport("newPage"), salesRows(1, {"A", "B", "C"}));
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(texts(pages[1]).front(), "B");
    EXPECT_EQ(texts(pages[2]).front(), "C");
    // The report footer follows the last group on its page; $30 is 10 × 3.
    EXPECT_EQ(texts(pages[2]).back(), "$30");
}

TEST(Layout, SubreportsShowTheirLinkedRecordsInsideTheirSectionAndPushWhatFollows) {
    // The subreport sits at x 50, y 14 inside a 40-point details section, with a text "end" at y
    // 30 below it.
    const ReportDefinition definition = report(QStringLiteral(R"(
        <section kind="details" height="40">
          <field source="S.region" width="100" height="12"/>
          <subreport name="Notes" x="50" y="14" width="200" height="10">
            <link field="S.region" subreportField="L.region"/>
          </subreport>
          <text y="30" width="100" height="10">end</text>
        </section>)"),
                                               QStringLiteral(R"(<page paper="A5"/>
        <subreports><subreport name="Notes"><sections>
          <section kind="details" height="12"><field source="L.note" width="100" height="10"/></section>
        </sections></subreport></subreports>)"));
    const Rows notes{{"A", "a1"}, {"B", "b1"}, {"A", "a2"}};
    // The notes for A are a1 and a2, not next to each other in the list; B has b1.
    const std::vector<Page> pages = layOut(definition, salesRows(1, {"A", "B"}), notes);
    ASSERT_EQ(pages.size(), 1u);
    // Each region's notes appear inside its section, and the "end" text follows them.
    EXPECT_EQ(texts(pages[0]), QStringList({"A", "a1", "a2", "end", "B", "b1", "end"}));
    const auto a2 = std::find_if(pages[0].elements.begin(), pages[0].elements.end(),
                                 [](const PageElement& e) { return e.text == "a2"; });
    EXPECT_DOUBLE_EQ(a2->rect.left(), 36 + 50);
    // Worked: a2 is the second 12-point subreport row, so it starts at 36 margin + 14 + 12 = 62,
    // and at x 36 + 50.
    EXPECT_DOUBLE_EQ(a2->rect.top(), 36 + 14 + 12);
}

TEST(Layout, ASectionTallerThanAPageGoesOnWithThePageHeaderOnTopOfEachPage) {
    const ReportDefinition definition = report(QStringLiteral(R"(
        <section kind="pageHeader" height="20"><text width="100" height="12">Head</text></section>
        <section kind="details" height="30" keepTogether="true">
          <field source="S.region" width="100" height="12"/>
          <subreport name="Notes" y="14" width="200" height="10">
            <link field="S.region" subreportField="L.region"/>
          </subreport>
        </section>)"),
                                               QStringLiteral(R"(<page paper="A5"/>
        <subreports><subreport name="Notes"><sections>
          <section kind="details" height="12"><field source="L.note" width="100" height="10"/></section>
        </sections></subreport></subreports>)"));
    // Sixty 12-point note rows make 720 points, more than an A5 body holds, so the one
    // keepTogether details section must run on over several pages.
    Rows notes;
    for (int i = 1; i <= 60; ++i)
        notes.append({"A", QStringLiteral("a%1").arg(i)});
    const std::vector<Page> pages = layOut(definition, salesRows(1, {"A"}), notes);
    ASSERT_GE(pages.size(), 2u);
    for (const Page& page : pages)
        EXPECT_EQ(texts(page).front(), "Head") << "page " << page.number;
}

TEST(Layout, ASubreportGroupHeaderShowsTheTotalsOfItsGroup) {
    const ReportDefinition definition = report(QStringLiteral(R"(
        <section kind="details" height="30">
          <field source="S.region" width="100" height="12"/>
          <subreport name="Notes" y="14" width="200" height="10">
            <link field="S.region" subreportField="L.region"/>
          </subreport>
        </section>)"),
                                               QStringLiteral(R"(<page paper="A5"/>
        <subreports><subreport name="Notes">
          <groups><group field="L.region"/></groups>
          <sections>
            <section kind="groupHeader" group="1" height="12">
              <summary function="count" source="L.note" width="100" height="10"/>
            </section>
            <section kind="details" height="12"><field source="L.note" width="100" height="10"/></section>
          </sections>
        </subreport></subreports>)"));
    const Rows notes{{"A", "a1"}, {"B", "b1"}, {"A", "a2"}};
    // The subreport's group header counts its own group: 2 notes for A and 1 for B.
    EXPECT_EQ(allTexts(layOut(definition, salesRows(1, {"A", "B"}), notes)),
              QStringList({"A", "2", "a1", "a2", "B", "1", "b1"}));
}

TEST(Layout, PaperAndOrientationComeFromTheReportAndImpossibleMarginsAreRefused) {
    const std::vector<Page> pages =
        layOut(report({}, QStringLiteral("<page paper=\"A4\" orientation=\"landscape\"/>")), {});
    // A4 landscape swaps its 595 × 842 points to 842 wide and 595 tall.
    EXPECT_NEAR(pages.front().width, 842, 1);
    EXPECT_NEAR(pages.front().height, 595, 1);
    try {
        // Margins of 400 and 300 add up to more than A5's 595-point height, and the run fails as a
        // load error.
        layOut(report({}, QStringLiteral("<page paper=\"A5\" marginTop=\"400\" marginBottom=\"300\"/>")), {});
        FAIL() << "expected an error";
    } catch (const Error& error) {
        EXPECT_EQ(error.number(), runtime::errors::ReportLoadFailed);
    }
}

// One huge value is cut to what its line can show before any page format lays it out.
TEST(Layout, AHugeValueIsCutToWhatItsFieldCanShow) {
    const QString huge = QString(20'000'000, QChar('x'));
    const auto pages = layOut(report(R"(<section kind="details" height="20">
        <field source="S.name" width="200" height="14" size="10"/></section>)"),
                              {{"North", huge, 1}});
    ASSERT_EQ(pages.size(), 1U);
    const QStringList shown = texts(pages[0]);
    ASSERT_EQ(shown.size(), 1);
    // The shown text is kept between 100 and 1000 characters and taken from the start of the
    // value.
    EXPECT_GT(shown[0].size(), 100) << "the text should fill its line";
    EXPECT_LT(shown[0].size(), 1000) << "the text should be cut";
    EXPECT_TRUE(huge.startsWith(shown[0]));
}

TEST(SummaryTotal, MinimumAndMaximumOrderValuesOfOneTypeOrMixed) {
    struct Case {
        QVariantList values;
        QVariant minimum, maximum;
    };
    // Mixed whole numbers and doubles compare by value, so 1.5 lies between 1 and 2; null values
    // are skipped, so only 4.0 counts in the last case.
    const Case cases[] = {
        {{3.5, -1.0, 2.25}, -1.0, 3.5},
        {{qlonglong(5), qlonglong(-3), qlonglong(10)}, qlonglong(-3), qlonglong(10)},
        {{qlonglong(2), 1.5, qlonglong(1)}, qlonglong(1), qlonglong(2)},
        {{QString("b"), QString("a"), QString("c")}, QString("a"), QString("c")},
        {{QVariant(), 4.0, QVariant()}, 4.0, 4.0},
    };
    for (const Case& c : cases) {
        SummaryTotal total;
        for (const QVariant& value : c.values)
            total.add(value);
        EXPECT_EQ(total.result("minimum"), c.minimum) << c.minimum.toString().toStdString();
        EXPECT_EQ(total.result("maximum"), c.maximum) << c.maximum.toString().toStdString();
    }
}

TEST(ValueFormat, NumbersAndDatesFollowTheirFormat) {
    struct Case {
        QVariant value;
        const char* format;
        const char* expected;
    };
    // Worked cases: -0.004 rounds to 0.00 and drops its sign, % multiplies by 100, a number held
    // as text is formatted as a number, and text that is not a number stays as it is. An ISO date
    // string is read as a date, no format gives ISO dates, and a null value prints empty.
    const Case cases[] = {
        {1234.5, "#,##0.00", "1,234.50"},
        {1234.5, "0", "1235"},
        {-0.004, "0.00", "0.00"},
        {-1234, "#,##0", "-1,234"},
        {0.256, "0.0%", "25.6%"},
        {42, "$#,##0.00", "$42.00"},
        {QString("7.5"), "0.00", "7.50"},
        {21, "0 'units'", "21 units"},
        {QString("n/a"), "0.00", "n/a"},
        {QDate(2026, 3, 9), "dd.MM.yyyy", "09.03.2026"},
        {QString("2026-03-09"), "d MMM yyyy", "9 Mar 2026"},
        {QDateTime(QDate(2026, 3, 9), QTime(14, 5)), "yyyy-MM-dd HH:mm", "2026-03-09 14:05"},
        {QDate(2026, 3, 9), "", "2026-03-09"},
        {QVariant(), "#,##0", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatValue(c.value, c.format), c.expected)
            << c.format << " " << c.value.toString().toStdString();
}

// Digits are written without the C locale's help: they must still round and group as it does.
TEST(ValueFormat, NumbersRoundAndGroupAsTheCLocaleDoes) {
    // QLocale::c() omits group separators by default; clearing its number options turns them on,
    // giving the reference grouping.
    QLocale grouped = QLocale::c();
    grouped.setNumberOptions({});
    const double numbers[] = {0,          0.005,         0.015, 0.125,     1.005,      2.675,
                              999.995,    999.5,         1000,  12345.678, 999999.999, 1234567890.125,
                              1e15 + 0.3, 9.87654321e20, 1e300, -0.5,      -1234.5,    -1e-9};
    // And numbers of every size, where rounding by a scaled integer must agree with the exact digits.
    std::vector<double> all(std::begin(numbers), std::end(numbers));
    // A fixed seed keeps the 20000 random numbers the same on every run.
    std::mt19937_64 random(23);
    for (int i = 0; i < 20000; ++i)
        all.push_back(std::ldexp(std::uniform_real_distribution<double>(-1, 1)(random), i % 64 - 12));
    for (const double number : all)
        for (const int decimals : {0, 2, 3, 9, 400}) {
            const QString format = QStringLiteral("#,##0") + (decimals ? "." + QString(decimals, '0') : "");
            // The reference formats the magnitude and adds a minus sign only when a nonzero digit
            // remains, so -0.004 with two decimals gives 0.00, as formatValue does.
            QString expected = grouped.toString(std::abs(number), 'f', decimals);
            if (number < 0 && expected.contains(QRegularExpression("[1-9]")))
                expected.prepend('-');
            EXPECT_EQ(formatValue(number, format).toStdString(), expected.toStdString())
                << format.toStdString() << " " << number;
        }
}

} // namespace
} // namespace qr::reportrt
