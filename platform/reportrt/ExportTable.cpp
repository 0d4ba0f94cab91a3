/*
 * Maps each export format code to the function that writes it. The record formats (delimited,
 * fixed-width, data-only spreadsheet, XML) open the record source and stream its records. The page
 * formats hand the laid-out pages to an exporter. The report-with-data format writes the report
 * file itself, and exportWriter picks a writer by a linear search of the table.
 */
#include "reportrt/ExportTable.h"

#include "api/ExportFormats.h"
#include "api/ReportErrors.h"
#include "reportrt/common/RuntimeSource.h"
#include "reportrt/writers/DelimitedExporter.h"
#include "reportrt/writers/DocxExporter.h"
#include "reportrt/writers/FixedWidthExporter.h"
#include "reportrt/writers/HtmlExporter.h"
#include "reportrt/writers/PdfExporter.h"
#include "reportrt/writers/RtfExporter.h"
#include "reportrt/writers/TextExporter.h"
#include "reportrt/writers/XlsExporter.h"
#include "reportrt/writers/XmlDataExporter.h"

#include <QFileInfo>

namespace qr::reportrt {

namespace {

// The format is a template argument by reference, so CsvFormat and TabFormat must have static
// storage. Each instantiation is then a plain function that fits ExportWriter.
template <const DelimitedFormat& format>
void writeDelimitedRecords(const ExportInput& input, QIODevice& out) {
    writeDelimited(*input.records.open(), input.records.recordHeadings(), format, out);
}

void writePdf(const ExportInput& input, QIODevice& out) {
    PdfExporter exporter(out, input.title);
    input.writePages(exporter);
}

void writeText(const ExportInput& input, QIODevice& out) {
    TextExporter exporter(out);
    input.writePages(exporter);
}

// For exporters built from the output, the report definition and the title.
template <typename Exporter> void writeGrid(const ExportInput& input, QIODevice& out) {
    Exporter exporter(out, input.definition, input.title);
    input.writePages(exporter);
}

void writeXls(const ExportInput& input, QIODevice& out) {
    XlsExporter exporter(out, input.definition, input.title, input.options.xlsColumnHeadings());
    input.writePages(exporter);
}

void writeXlsDataOnly(const ExportInput& input, QIODevice& out) {
    writeXlsData(*input.records.open(), input.records.recordHeadings(), input.title, out);
}

void writeRecordLines(const ExportInput& input, QIODevice& out) {
    QList<FixedWidthColumn> columns;
    // One fixed-width column per detail field object, in the order recordFieldObjects gives them.
    for (const ObjectDef* field : input.records.recordFieldObjects())
        columns.append(fixedWidthColumn(*field));
    writeFixedWidth(*input.records.open(), columns, out);
}

void writeXml(const ExportInput& input, QIODevice& out) {
    writeXmlData(*input.records.open(), input.records.recordHeadings(), input.title,
                 input.options.xmlInlineSchema(), out);
}

// The copy goes to the export's file, whatever device carries the bytes there.
void writeReportFile(const ExportInput& input, QIODevice& out) {
    // A relative disk file name is resolved against the current folder before its folder is taken.
    input.writeReportFile(out,
                          QFileInfo(QString::fromStdString(input.options.diskFileName())).absolutePath());
}

struct FormatWriter {
    runtime::ExportFormatType format;
    ExportWriter write;
};

using Format = runtime::ExportFormatType;

constexpr FormatWriter formatWriters[] = {
    {Format::ReportWithSavedData, writeReportFile},
    {Format::RecordLayout, writeRecordLines},
    {Format::CommaSeparated, writeDelimitedRecords<CsvFormat>},
    {Format::TabSeparated, writeDelimitedRecords<TabFormat>},
    {Format::Text, writeText},
    {Format::Word, writeGrid<DocxExporter>},
    {Format::Spreadsheet, writeXls},
    {Format::SpreadsheetDataOnly, writeXlsDataOnly},
    {Format::Pdf, writePdf},
    {Format::Html, writeGrid<HtmlExporter>},
    {Format::RichText, writeGrid<RtfExporter>},
    {Format::Xml, writeXml},
};

// Ties the table's twelve entries to the count of runtime::exportFormats, so adding a format there
// fails to compile until it gets an entry here.
static_assert(std::size(formatWriters) == runtime::exportFormats.size(), "every format has its writer");

} // namespace

ExportWriter exportWriter(int formatType) {
    // Codes are compared through runtime::code; an unmatched code throws NotAvailable.
    for (const FormatWriter& writer : formatWriters)
        if (runtime::code(writer.format) == formatType)
            return writer.write;
    raise(runtime::errors::NotAvailable,
          QStringLiteral("export format %1 is not available in this build").arg(formatType));
}

} // namespace qr::reportrt
