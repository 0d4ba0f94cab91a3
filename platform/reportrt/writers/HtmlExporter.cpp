/*
 * Writes the grid as one HTML table streamed straight to the device. The constructor writes the
 * head, a shared style sheet and one col per grid column. Each writeRow writes one tr at once.
 * finish closes the table and the document, so it must come after the last row.
 */
#include "reportrt/writers/HtmlExporter.h"

#include "reportrt/common/AtomicFile.h"

#include <QColor>

namespace qr::reportrt {

namespace {

// Each class refers to a rule in the page's style sheet. Right alignment wins over centring, and
// bold and italic add to either. When no class applies, there is no class attribute at all.
QString cellClasses(const GridCell& cell) {
    QStringList classes;
    if (cell.element->align & Qt::AlignRight)
        classes.append(QStringLiteral("r"));
    else if (cell.element->align & Qt::AlignHCenter)
        classes.append(QStringLiteral("c"));
    if (cell.element->font.bold)
        classes.append(QStringLiteral("b"));
    if (cell.element->font.italic)
        classes.append(QStringLiteral("i"));
    return classes.isEmpty() ? QString() : QStringLiteral(" class=\"%1\"").arg(classes.join(' '));
}

// CSS places a picture in its box as each fit does.
QLatin1String objectFit(PictureFit fit) {
    switch (fit) {
    case PictureFit::Stretch:
        return QLatin1String("fill");
    case PictureFit::Crop:
        return QLatin1String("cover");
    case PictureFit::KeepProportions:
        // Keep proportions breaks out to the shared return, so it ends up as contain.
        break;
    }
    return QLatin1String("contain");
}

// Written into the page as a data: address, so that the export stays one file; an SVG shown by
// <img> runs no script and fetches nothing.
QString pictureTag(const PageElement& picture) {
    // The image box takes the element's size in points. The MIME type and bytes are read through
    // picture.picture, which has to be set for a picture element.
    return QStringLiteral("<img alt=\"\" style=\"display: block; width: %1pt; height: %2pt; object-fit: %3\" "
                          "src=\"data:%4;base64,%5\">")
        .arg(picture.rect.width())
        .arg(picture.rect.height())
        .arg(objectFit(picture.fit), QString::fromLatin1(picture.picture->mimeType),
             QString::fromLatin1(picture.picture->bytes.toBase64()));
}

// A colour other than black, or a background, as the cell's own style.
QString cellStyle(const GridCell& cell) {
    QStringList style;
    // The colour is compared with its alpha masked off, so only black is left to the default. A
    // background is written only when it has some opacity. QColor::name gives #rrggbb, which drops
    // the alpha.
    if ((cell.element->color & RGB_MASK) != 0)
        style.append(QStringLiteral("color: %1").arg(QColor::fromRgb(cell.element->color).name()));
    if (qAlpha(cell.element->background) > 0)
        style.append(
            QStringLiteral("background-color: %1").arg(QColor::fromRgb(cell.element->background).name()));
    return style.isEmpty() ? QString()
                           : QStringLiteral(" style=\"%1\"").arg(style.join(QStringLiteral("; ")));
}

} // namespace

HtmlExporter::HtmlExporter(QIODevice& out, const ReportDefinition& report, const QString& title)
    : GridExporter(report, true), out_(out) {
    // The title is escaped because it is placed straight inside the title element.
    QString head =
        QStringLiteral("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
                       "<title>%1</title>\n<style>\n"
                       "table { border-collapse: collapse; font-family: \"DejaVu Sans\", sans-serif; "
                       "font-size: 10pt; }\n"
                       "th, td { padding: 1pt 6pt; vertical-align: top; text-align: left; }\n"
                       "th { border-bottom: 1px solid black; }\n"
                       ".r { text-align: right; } .c { text-align: center; }\n"
                       ".b { font-weight: bold; } .i { font-style: italic; }\n"
                       "</style>\n</head>\n<body>\n<table>\n<colgroup>")
            .arg(title.toHtmlEscaped());
    // Column widths come from the grid in points, so the table keeps the report's column
    // proportions.
    for (int column = 0; column < grid_.columnStarts().size(); ++column)
        head += QStringLiteral("<col style=\"width: %1pt\">").arg(grid_.columnWidth(column));
    head += QStringLiteral("</colgroup>\n<tbody>\n");
    writeAll(out_, head.toUtf8());
}

void HtmlExporter::writeRow(const GridRow& row) {
    hasRows_ = true;
    // Only the first page's header arrives here, because the grid was built with column headings
    // on; its cells become th and get the border line.
    const bool heading = row.role == BandRole::PageHeader;
    const QString cellTag = heading ? QStringLiteral("th") : QStringLiteral("td");
    QString html = QStringLiteral("<tr>");
    int column = 0;
    for (const GridCell& cell : row.cells) {
        // Columns the row skips get empty cells. With cells at columns 0 and 3 of five, the row is
        // cell 0, two empty cells, cell 3 and one empty cell, so each row has as many cells as
        // there are columns.
        for (; column < cell.column; ++column)
            html += QStringLiteral("<%1></%1>").arg(cellTag);
        // Text that grew keeps its line breaks.
        html += QStringLiteral("<%1%2%3>%4%5</%1>")
                    .arg(cellTag, cellClasses(cell), cellStyle(cell),
                         cell.picture ? pictureTag(*cell.picture) : QString(),
                         cell.text.toHtmlEscaped().replace('\n', QStringLiteral("<br>")));
        ++column;
    }
    for (; column < grid_.columnStarts().size(); ++column)
        html += QStringLiteral("<%1></%1>").arg(cellTag);
    html += QStringLiteral("</tr>\n");
    writeAll(out_, html.toUtf8());
}

void HtmlExporter::finish() {
    // A table body needs a row to be valid.
    if (!hasRows_)
        writeAll(out_, "<tr><td></td></tr>\n");
    writeAll(out_, "</tbody>\n</table>\n</body>\n</html>\n");
}

} // namespace qr::reportrt
