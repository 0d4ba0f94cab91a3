/*
 * Lays out a two-record report into pages and checks how grid formats read them. GridBuilder
 * places cells in columns taken from the left edges of the report's objects, and keeps the page
 * header as a row only where asked. The HTML and RTF exporters escape markup and control
 * characters in both the title and the data. Each test calls pages() afresh, and an exporter is
 * fed one page at a time with addPage before finish closes the output.
 */
#include "platform/reportrt/ListCursor.h"
#include "reportrt/definition/ReportFileReader.h"
#include "reportrt/layout/ReportLayout.h"
#include "reportrt/writers/GridBuilder.h"
#include "reportrt/writers/HtmlExporter.h"
#include "reportrt/writers/RtfExporter.h"

#include <QBuffer>

#include <gtest/gtest.h>

namespace qr::reportrt {
namespace {

const ReportDefinition Report = readReportDefinition(R"(<report formatVersion="1">
  <page paper="A5"/>
  <sections>
    <section kind="pageHeader" height="20">
      <text width="100" height="12">Name</text><text x="200" width="60" height="12">Amount</text>
    </section>
    <section kind="details" height="300">
      <field source="T.name" width="100" height="12"/>
      <field source="T.amount" x="201" width="60" height="12" align="right" format="0.00"/>
      <text x="250" width="40" height="12">EUR</text>
    </section>
    <section kind="pageFooter" height="20"><special kind="pageNumber" width="40" height="12"/></section>
  </sections>
</report>)",
                                                     "grid.rpt");

// The cursor factory builds a new ListCursor on every call, and each finished page is moved into
// the result as the layout hands it on.
std::vector<Page> pages() {
    std::vector<Page> result;
    layoutReport(
        Report,
        [] {
            return std::make_unique<ListCursor>(
                QList<FieldRef>{{"T", "name"}, {"T", "amount"}},
                QList<QList<QVariant>>{{"<Ann & Bo>", 1.5}, {"Cläre\x01", 2}});
        },
        {}, [&](Page&& page) { result.push_back(std::move(page)); });
    return result;
}

TEST(GridBuilder, ColumnsFollowLeftEdgesAndTheHeaderIsKeptOnce) {
    const std::vector<Page> laidOut = pages();
    // Two 300-point details sections do not fit one A5 body together, so each record takes a page
    // of its own.
    ASSERT_EQ(laidOut.size(), 2u);
    GridBuilder grid(Report, true);
    // 36 is the left margin; 201 falls within 200's column.
    EXPECT_EQ(grid.columnStarts(), QList<double>({36, 236, 286}));
    const std::vector<GridRow> first = grid.rows(laidOut[0]);
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0].role, BandRole::PageHeader);
    EXPECT_EQ(first[1].cells.size(), 3u);
    // The cell's text is formatted with 0.00, while its element keeps the raw number.
    EXPECT_EQ(first[1].cells[1].text, "1.50");
    EXPECT_EQ(first[1].cells[1].element->value, 1.5);
    const std::vector<GridRow> second = grid.rows(laidOut[1]);
    ASSERT_EQ(second.size(), 1u) << "no repeated header, no page footer";
    EXPECT_EQ(second[0].cells[0].text, "Cläre\uFFFD") << "markup cannot carry control characters";

    // Passing false leaves out the page header row, so only the details row remains.
    GridBuilder withoutHeadings(Report, false);
    const std::vector<GridRow> bodyOnly = withoutHeadings.rows(laidOut[0]);
    ASSERT_EQ(bodyOnly.size(), 1u);
    EXPECT_EQ(bodyOnly[0].role, BandRole::Details);
}

template <typename Exporter> QByteArray exported() {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    Exporter exporter(buffer, Report, "Title & <more>");
    for (const Page& page : pages())
        exporter.addPage(page);
    exporter.finish();
    return buffer.data();
}

TEST(GridExporters, MarkupInTheDataIsEscaped) {
    const QByteArray html = exported<HtmlExporter>();
    EXPECT_TRUE(html.contains("<title>Title &amp; &lt;more&gt;</title>"));
    EXPECT_TRUE(html.contains("<td>&lt;Ann &amp; Bo&gt;</td><td class=\"r\">1.50</td><td>EUR</td>"));
    // The third heading cell is empty because the page header has no object in the EUR column.
    EXPECT_TRUE(html.contains("<th>Name</th><th>Amount</th><th></th>"));
    const QByteArray rtf = exported<RtfExporter>();
    EXPECT_TRUE(rtf.contains("{\\fs20 Cl\\u228?re\\u-3?}"));
    EXPECT_TRUE(rtf.startsWith("{\\rtf1"));
    EXPECT_FALSE(rtf.contains("\\colortbl")) << "a report without colours needs no colour table";
    EXPECT_TRUE(rtf.trimmed().endsWith("}"));
}

} // namespace
} // namespace qr::reportrt
