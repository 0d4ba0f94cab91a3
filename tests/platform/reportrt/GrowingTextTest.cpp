/*
 * Checks wrapText, which breaks text into lines measured by the PDF text measure, and then how
 * canGrow fields behave in layout. The section grows, objects below the field move down by its
 * growth, and boxes around it stretch. A grown section too tall for the rest of a page is cut
 * between lines, or moved whole with keepTogether, and grid formats still see the whole value in
 * one cell. noteReport builds the report most tests use, layOut runs it over given rows, and find
 * and grownLines pick elements out of the laid-out pages.
 */
#include "platform/reportrt/ListCursor.h"
#include "reportrt/definition/ReportFileReader.h"
#include "reportrt/layout/Paginator.h"
#include "reportrt/layout/ReportLayout.h"
#include "reportrt/layout/TextWrap.h"
#include "reportrt/pdf/PdfTextMeasure.h"
#include "reportrt/writers/GridBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace qr::reportrt {
namespace {

const FontDef Font; // DejaVu Sans 10
const QString Prose = QStringLiteral(
    "Invoices go out on the first working day of the month, with every line of the order and the "
    "address of the customer written out in full, however long it turns out to be.");

struct WrapCase {
    const char* name;
    QString text;
    double width;
    QStringList lines; // empty: check only that each line fits and no word is lost
};

TEST(TextWrap, BreaksAtLineBreaksBetweenWordsAndInsideWordsTooWide) {
    const std::shared_ptr<TextMeasure> measure = pdf::pdfTextMeasure();
    const WrapCase cases[] = {
        {"explicit breaks of every kind",
         "one\ntwo\r\nthree\rfour\u2028five",
         400,
         {"one", "two", "three", "four", "five"}},
        {"an empty line in between stays", "above\n\nbelow", 400, {"above", "", "below"}},
        {"spaces at a line's end go", "left   \nright", 400, {"left", "right"}},
        {"a word wider than the width is broken", "Donaudampfschifffahrt", 40, {}},
        {"prose fills each line", Prose, 150, {}},
        {"right-to-left words wrap too", QStringLiteral("שלום עולם ").repeated(8), 120, {}},
    };
    for (const WrapCase& c : cases) {
        // The last argument caps the number of lines; 1000 is far above what any case here needs.
        const std::vector<WrappedLine> lines = wrapText(c.text, c.width, Font, *measure, 1000);
        QStringList texts;
        for (const WrappedLine& line : lines) {
            texts.append(line.text);
            // Every line must fit its width, with a small allowance for floating-point rounding.
            EXPECT_LE(measure->measure(line.text, Font).width, c.width + 0.001)
                << c.name << ": " << line.text.toStdString();
            EXPECT_GT(line.height, Font.size) << c.name;
        }
        if (!c.lines.isEmpty()) {
            EXPECT_EQ(texts, c.lines) << c.name;
            continue;
        }
        // Cases with no expected lines must at least have been wrapped into several.
        EXPECT_GT(texts.size(), 1) << c.name;
        // Spaces are removed on both sides because breaks drop spaces and a broken word is split
        // without any mark; every other character must survive, in order.
        EXPECT_EQ(texts.join("").remove(' '), QString(c.text).remove(' ')) << c.name << ": nothing lost";
        // Greedy: the next line's first word would not have fitted on the line before.
        for (qsizetype i = 0; i + 1 < texts.size(); ++i) {
            // section(' ', 0, 0) takes the first word of the next line.
            const QString joined = texts[i] + ' ' + texts[i + 1].section(' ', 0, 0);
            // Only lines that hold more than one word are checked, so pieces of a word broken for
            // width are not held to the greedy rule.
            if (texts[i].contains(' ')) {
                EXPECT_GT(measure->measure(joined, Font).width, c.width)
                    << c.name << ": " << joined.toStdString();
            }
        }
    }
}

TEST(TextWrap, StopsAfterTheMostLinesReadingNoFurther) {
    const std::shared_ptr<TextMeasure> measure = pdf::pdfTextMeasure();
    const QString huge = Prose.repeated(60000); // about 10 MB
    // With a cap of 50 lines the result holds exactly 50, all taken from the start of the text.
    const std::vector<WrappedLine> lines = wrapText(huge, 150, Font, *measure, 50);
    ASSERT_EQ(lines.size(), 50u);
    EXPECT_TRUE(lines.front().text.startsWith("Invoices go out"));
}

TEST(TextWrap, AFontOfNoSizeStillBreaksItsLines) {
    const std::shared_ptr<TextMeasure> measure = pdf::pdfTextMeasure();
    FontDef sizeless;
    sizeless.size = 0;
    const std::vector<WrappedLine> lines = wrapText(Prose.repeated(100), 150, sizeless, *measure, 1000);
    ASSERT_GT(lines.size(), 1u);
    for (const WrappedLine& line : lines)
        EXPECT_LE(line.text.size(), 150 / 0.2 + 2) << "no glyph is drawn narrower than a fifth of a point";
}

const QList<FieldRef> NoteColumns{{"N", "id"}, {"N", "note"}};

// The details section puts the growing note field inside a 14-point box, with a text beside it at
// the same top and a text below it at y 20. %1 adds attributes to that section and %2 names the
// paper. With a top margin of 36, the body starts at 56, under the 20-point page header.
ReportDefinition noteReport(const QString& sectionAttributes = {}, const QString& page = "A5") {
    return readReportDefinition(QStringLiteral(R"(<report formatVersion="1">
  <page paper="%2" marginTop="36" marginBottom="36"/>
  <sections>
    <section kind="pageHeader" height="20"><text width="100" height="12">Notes</text></section>
    <section kind="details" height="30" %1>
      <field source="N.id" width="30" height="12"/>
      <box x="35" y="0" width="160" height="14"/>
      <field source="N.note" x="40" width="150" height="12" canGrow="true"/>
      <text x="200" y="0" width="60" height="12">beside</text>
      <text x="40" y="20" width="60" height="12">below</text>
    </section>
    <section kind="pageFooter" height="20"><special kind="pageNumber" width="40" height="12"/></section>
  </sections>
</report>)")
                                    .arg(sectionAttributes, page)
                                    .toUtf8(),
                                "notes.rpt");
}

// Uses the PDF text measure, so wrapping here matches the TextWrap tests above; every call of the
// factory returns a new cursor over the same rows.
std::vector<Page> layOut(const ReportDefinition& definition, const QList<QList<QVariant>>& rows) {
    LayoutServices services;
    services.measure = pdf::pdfTextMeasure();
    std::vector<Page> pages;
    layoutReport(
        definition, [&] { return std::make_unique<ListCursor>(NoteColumns, rows); }, services,
        [&](Page&& page) { pages.push_back(std::move(page)); });
    return pages;
}

// Returns the first element whose text matches exactly, or nullptr when none does.
const PageElement* find(const Page& page, const QString& text) {
    const auto found = std::find_if(page.elements.begin(), page.elements.end(),
                                    [&](const PageElement& element) { return element.text == text; });
    return found == page.elements.end() ? nullptr : &*found;
}

// Collects, in page order, each element whose grown mark is not None.
std::vector<const PageElement*> grownLines(const Page& page) {
    std::vector<const PageElement*> lines;
    for (const PageElement& element : page.elements)
        if (element.grown != GrownLine::None)
            lines.push_back(&element);
    return lines;
}

TEST(GrowingText, TheSectionGrowsWhatLiesBelowMovesAndBoxesAroundStretch) {
    const std::vector<Page> pages = layOut(noteReport(), {{1, Prose}, {2, "short"}});
    ASSERT_EQ(pages.size(), 1u);
    const Page& page = pages.front();
    const std::vector<const PageElement*> lines = grownLines(page);
    ASSERT_GT(lines.size(), 3u);
    EXPECT_EQ(lines.front()->grown, GrownLine::First);
    EXPECT_EQ(lines.front()->value.toString(), Prose) << "the first line carries the whole text";
    // Worked: margin 36 plus the 20-point page header puts the first details line at 56.
    double top = 36 + 20;
    for (const PageElement* line : lines) {
        EXPECT_DOUBLE_EQ(line->rect.top(), top) << "lines follow each other";
        EXPECT_EQ(line->rect.left(), 36 + 40);
        top = line->rect.bottom();
    }
    // Growth is how far the last line reaches past the field's own 12-point height, measured from
    // 56.
    const double growth = top - (36 + 20 + 12);
    EXPECT_DOUBLE_EQ(find(page, "beside")->rect.top(), 36 + 20) << "beside it: stays";
    const PageElement* below = find(page, "below");
    ASSERT_TRUE(below);
    // The text below the field starts at 56 + 20 and moves down by the full growth.
    EXPECT_DOUBLE_EQ(below->rect.top(), 36 + 20 + 20 + growth);
    const auto box = std::find_if(page.elements.begin(), page.elements.end(),
                                  [](const PageElement& e) { return e.kind == PageElement::Kind::Box; });
    EXPECT_DOUBLE_EQ(box->rect.height(), 14 + growth) << "the box around the field grows with it";
    // The next record starts below the grown section; its short note stays one plain line.
    const PageElement* nextNote = find(page, "short");
    ASSERT_TRUE(nextNote);
    // The details section's 30 points are lengthened by the same growth.
    EXPECT_DOUBLE_EQ(nextNote->rect.top(), 36 + 20 + 30 + growth);
    EXPECT_EQ(nextNote->grown, GrownLine::None);
}

TEST(GrowingText, AnObjectUnderAnotherMovesDownByBothGrowthsAndTheSectionByTheDeepest) {
    const ReportDefinition definition = readReportDefinition(R"(<report formatVersion="1">
  <sections>
    <section kind="details" height="60">
      <field source="N.note" width="150" height="12" canGrow="true"/>
      <field source="N.note" y="20" width="150" height="12" canGrow="true"/>
      <field source="N.note" x="200" y="0" width="300" height="12" canGrow="true"/>
      <text y="40" width="60" height="12">under both</text>
    </section>
  </sections>
</report>)",
                                                             "stacked.rpt");
    const std::vector<Page> pages = layOut(definition, {{1, Prose}, {2, "next"}});
    ASSERT_EQ(pages.size(), 1u);
    const Page& page = pages.front();
    // The first line of each growing field, taken in page order, which the test reads as the upper
    // field, the lower field, then the one beside them.
    std::vector<QPointF> firstLines;
    for (const PageElement& element : page.elements)
        if (element.grown == GrownLine::First)
            firstLines.push_back(element.rect.topLeft());
    ASSERT_EQ(firstLines.size(), 3u);
    const QPointF upper = firstLines[0], lower = firstLines[1], beside = firstLines[2];
    // The upper field's lines are those at its left edge that start above the lower field's first
    // line; their lowest bottom marks its end.
    double upperBottom = 0;
    for (const PageElement& element : page.elements)
        if (element.grown != GrownLine::None && element.rect.left() == upper.x() &&
            element.rect.top() < lower.y())
            upperBottom = std::max(upperBottom, element.rect.bottom());
    const double growth = upperBottom - (36 + 12); // the lower one grows as much: the same text
    ASSERT_GT(growth, 0);
    EXPECT_EQ(beside.y(), 36) << "beside: stays";
    // The lower field starts at 36 + 20 and is pushed down by the upper one's growth.
    EXPECT_DOUBLE_EQ(lower.y(), 36 + 20 + growth);
    // Worked: y 40, under two stacked fields, moves by the sum of both growths.
    EXPECT_DOUBLE_EQ(find(page, "under both")->rect.top(), 36 + 40 + 2 * growth);
    // The 300-wide field beside them grows less, so the section stretches by the left column's two
    // growths, not by a sum over all three fields.
    EXPECT_DOUBLE_EQ(find(page, "next")->rect.top(), 36 + 60 + 2 * growth)
        << "the section grew by the deepest";
}

TEST(GrowingText, ASectionTallerThanWhatIsLeftIsCutBetweenLinesAndKeepTogetherMovesItWhole) {
    // The second note fits on a page of its own but not below the first.
    const QString firstNote = (Prose + ' ').repeated(3), secondNote = (Prose + ' ').repeated(6);
    const QList<QList<QVariant>> rows{{1, firstNote}, {2, secondNote}, {3, "last"}};
    // Runs the same rows once flowing and once with keepTogether on the details section.
    for (const bool keep : {false, true}) {
        const std::vector<Page> pages = layOut(noteReport(keep ? "keepTogether=\"true\"" : ""), rows);
        ASSERT_GE(pages.size(), 2u) << keep;
        // The frame comes from the plain report; keepTogether changes only the section, not the
        // page.
        const PageFrame frame = pageFrame(noteReport().page);
        QStringList shown;
        for (const Page& page : pages) {
            ASSERT_TRUE(find(page, "Notes")) << "each page has its header";
            EXPECT_DOUBLE_EQ(find(page, "Notes")->rect.top(), frame.top);
            for (const PageElement& element : page.elements) {
                if (element.role != BandRole::PageFooter) {
                    // frame.bottom - 20 is the top of the 20-point page footer, with a small
                    // allowance for rounding.
                    EXPECT_LE(element.rect.bottom(), frame.bottom - 20 + 0.001)
                        << "nothing runs into the footer";
                }
            }
            // Lines at x 76 belong to the note field, the only growing field with that left edge.
            for (const PageElement* line : grownLines(page))
                if (line->rect.left() == 36 + 40)
                    shown.append(line->text);
        }
        // Spaces are dropped before comparing, since cuts between lines drop them.
        EXPECT_EQ(shown.join(' ').remove(' '), QString(firstNote + secondNote).remove(' '))
            << "every line, once, in order";
        const Page& first = pages.front();
        // The id field of record 2 prints as "2"; finding it on the first page means that record
        // began there.
        const bool secondRecordStartsOnFirstPage = std::any_of(
            first.elements.begin(), first.elements.end(), [](const PageElement& e) { return e.text == "2"; });
        EXPECT_EQ(secondRecordStartsOnFirstPage, !keep)
            << "cut to fill the page, or moved whole where it fits one page";
    }
}

TEST(GrowingText, AReportHeaderCutAcrossPagesGoesOnBelowTheNextPageHeader) {
    // A 14-point report header holds twelve copies of the prose, so its growing text runs over
    // several pages, with a page header placed to its right at x 200.
    const ReportDefinition definition = readReportDefinition(QStringLiteral(R"(<report formatVersion="1">
  <page paper="A5"/>
  <sections>
    <section kind="reportHeader" height="14"><text width="150" height="12" canGrow="true">%1</text></section>
    <section kind="pageHeader" height="20"><text x="200" width="100" height="12">Head</text></section>
  </sections>
</report>)")
                                                                 .arg(Prose.repeated(12))
                                                                 .toUtf8(),
                                                             "header.rpt");
    // No records are given, so only the report header and the page headers produce output.
    const std::vector<Page> pages = layOut(definition, {});
    ASSERT_GE(pages.size(), 2u);
    // From the second page on, the page header sits at the top margin, and every continued line
    // starts under its 20 points.
    for (std::size_t i = 1; i < pages.size(); ++i) {
        const double headTop = find(pages[i], "Head")->rect.top();
        EXPECT_DOUBLE_EQ(headTop, 36) << "page " << i + 1;
        for (const PageElement* line : grownLines(pages[i]))
            EXPECT_GE(line->rect.top(), headTop + 20) << "page " << i + 1;
    }
}

TEST(GrowingText, GridFormatsSeeAGrownFieldWholeInOneCell) {
    const ReportDefinition definition = noteReport();
    // The note holds a hard line break and prose long enough to grow over many lines.
    const std::vector<Page> pages = layOut(definition, {{1, "Line one\nline two " + Prose}, {2, "short"}});
    // false drops the page header, so rows come only from the details sections.
    GridBuilder grid(definition, false);
    const std::vector<GridRow> rows = grid.rows(pages.front());
    ASSERT_EQ(rows.size(), 4u) << "a row per record and one per 'below': no row per line";
    const auto note = std::find_if(rows[0].cells.begin(), rows[0].cells.end(),
                                   [](const GridCell& cell) { return cell.text.startsWith("Line one"); });
    ASSERT_NE(note, rows[0].cells.end());
    // The cell keeps the whole value, hard line break included, not just the first wrapped line.
    EXPECT_EQ(note->text, "Line one\nline two " + Prose);
}

} // namespace
} // namespace qr::reportrt
