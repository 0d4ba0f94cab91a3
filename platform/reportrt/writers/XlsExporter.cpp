/*
 * Writes report output as xlsx workbooks through XlsxWorkbook. XlsExporter receives laid-out grid
 * rows from GridExporter and builds the workbook in a file inside its own temporary directory. On
 * finish() it closes that file and copies it to the output device. writeXlsData skips the report
 * layout: it puts a bold heading row and then one row of typed cells per record into a temporary
 * file handed over by writeThroughTemporaryFile.
 */
#include "reportrt/writers/XlsExporter.h"

#include "reportrt/common/FieldText.h"
#include "reportrt/common/TemporaryOutput.h"
#include "reportrt/writers/DocumentPicture.h"

namespace qr::reportrt {

// The grid from the base class is ready here, so every column width is set before any row is
// written, as XlsxWorkbook requires.
XlsExporter::XlsExporter(QIODevice& out, const ReportDefinition& report, const QString& title,
                         bool columnHeadings)
    : GridExporter(report, columnHeadings), out_(out) {
    path_ = folder_.filePath(QStringLiteral("report.xlsx"));
    workbook_ = std::make_unique<XlsxWorkbook>(path_, title);
    for (int column = 0; column < grid_.columnStarts().size(); ++column)
        workbook_->setColumnWidth(column, grid_.columnWidth(column));
}

// workbook_ is declared after folder_, so the workbook is destroyed before the temporary directory
// holding its file is removed.
XlsExporter::~XlsExporter() = default;

// row_ counts the rows written so far and is the sheet row of the next call, starting at 0.
void XlsExporter::writeRow(const GridRow& row) {
    for (const GridCell& cell : row.cells) {
        const PageElement& element = *cell.element;
        const CellStyle style{element.font.bold, element.font.italic, element.align,
                              element.format,    element.color,       element.background};
        if (cell.picture)
            workbook_->insertPicture(row_, cell.column,
                                     documentPicture(*cell.picture, DocumentPictureBytes::Png96Dpi));
        // A cell holding one field keeps its value's type; joined texts stay text.
        if (element.kind == PageElement::Kind::Picture)
            continue;
        // Only a cell whose text is exactly its element's own text, with a non-null value, is
        // written typed. A cut or joined text falls back to text, so a shortened number never
        // becomes a different number.
        if (cell.text == element.text && !element.value.isNull())
            workbook_->writeValue(row_, cell.column, element.value, cell.text, style);
        else
            workbook_->writeText(row_, cell.column, cell.text, style);
    }
    ++row_;
}

// The file is complete only after close(), so copying to the output must come after it.
void XlsExporter::finish() {
    workbook_->close();
    copyFile(path_, out_);
}

// Each heading's column is 80 points wide, about 14.5 characters. Only the first headings.size()
// fields of each record are written, and a null value leaves its cell empty.
void writeXlsData(RecordCursor& records, const QStringList& headings, const QString& title, QIODevice& out) {
    writeThroughTemporaryFile(out, [&](const QString& path) {
        XlsxWorkbook workbook(path, title);
        CellStyle heading;
        heading.bold = true;
        for (int column = 0; column < headings.size(); ++column) {
            workbook.setColumnWidth(column, 80);
            workbook.writeText(0, column, headings[column], heading);
        }
        for (int row = 1; records.next(); ++row)
            for (int column = 0; column < headings.size(); ++column) {
                const QVariant value = records.value(column);
                workbook.writeValue(row, column, value, fieldText(value), CellStyle());
            }
        workbook.close();
    });
}

} // namespace qr::reportrt
