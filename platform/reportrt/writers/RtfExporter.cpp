/*
 * Writes the grid as an RTF table. The constructor prepares the document part (title, paper and
 * margins) and each column's right boundary. Each writeRow spools one row definition and its
 * cells, and adds every colour it uses to the colour numbering. finish writes the header with the
 * font and colour tables, then the prepared part, then copies the spooled rows behind them. The
 * colour table is complete only after the last row, so finish must come after every row.
 */
#include "reportrt/writers/RtfExporter.h"

#include "reportrt/common/AtomicFile.h"
#include "reportrt/layout/Paginator.h"
#include "reportrt/layout/PictureData.h"
#include "reportrt/writers/DocumentPicture.h"

#include <cmath>

namespace qr::reportrt {

namespace {

constexpr int TwipsPerPoint = 20;

long twips(double points) {
    // This rounds to the nearest twip: 36 points give 720.
    return std::lround(points * TwipsPerPoint);
}

// Text in RTF's 7-bit form: markup characters escaped, everything beyond ASCII as \uN?.
QByteArray rtfText(const QString& text) {
    QByteArray rtf;
    for (const QChar c : text) {
        const char16_t code = c.unicode();
        // Characters below 0x20 other than a newline, tab included, match no branch and are
        // dropped.
        if (code == '\\' || code == '{' || code == '}') {
            rtf += '\\';
            rtf += static_cast<char>(code);
        } else if (code == '\n') {
            rtf += "\\line ";
        } else if (code >= 0x20 && code < 0x80) {
            rtf += static_cast<char>(code);
        } else if (code >= 0x80) {
            rtf += "\\u" + QByteArray::number(static_cast<qint16>(code)) + '?';
        }
    }
    return rtf;
}

// A picture group: its bytes in hexadecimal, at the size its box shows it.
QByteArray rtfPicture(const PageElement& element) {
    const DocumentPicture picture = documentPicture(element, DocumentPictureBytes::AsStored);
    // Only a JPEG is marked as JPEG; every other picture is written as PNG.
    QByteArray rtf = picture.mimeType == JpegType ? "{\\pict\\jpegblip" : "{\\pict\\pngblip";
    rtf += "\\picw" + QByteArray::number(picture.pixels.width()) + "\\pich" +
           QByteArray::number(picture.pixels.height()) + "\\picwgoal" +
           QByteArray::number(twips(picture.points.width())) + "\\pichgoal" +
           QByteArray::number(twips(picture.points.height())) + '\n';
    constexpr qsizetype Line = 64;
    // The hex is cut into lines of 64 bytes, or 128 digits, so no single line of the file grows
    // with the picture.
    for (qsizetype at = 0; at < picture.bytes.size(); at += Line)
        rtf += picture.bytes.mid(at, Line).toHex() + '\n';
    return rtf + '}';
}

} // namespace

RtfExporter::RtfExporter(QIODevice& out, const ReportDefinition& report, const QString& title)
    : GridExporter(report, true), out_(out) {
    const PageFrame frame = pageFrame(report.page);
    documentStart_ = "{\\info{\\title " + rtfText(title) + "}}\n";
    // \fs20 is a 10-point default size, because RTF counts font sizes in half-points.
    documentStart_ += "\\paperw" + QByteArray::number(twips(frame.width)) + "\\paperh" +
                      QByteArray::number(twips(frame.height)) + (report.page.landscape ? "\\landscape" : "") +
                      "\\margl" + QByteArray::number(twips(report.page.marginLeft)) + "\\margr" +
                      QByteArray::number(twips(report.page.marginRight)) + "\\margt" +
                      QByteArray::number(twips(report.page.marginTop)) + "\\margb" +
                      QByteArray::number(twips(report.page.marginBottom)) + "\\f0\\fs20\n";
    // Boundaries are measured from the first column's start, because rows use trleft0. With starts
    // at 36 and 136 and widths of 100 and 200, the ends are at 2000 and 6000 twips.
    const double left = grid_.columnStarts().front();
    for (int column = 0; column < grid_.columnStarts().size(); ++column)
        cellEnds_.append("\\cellx" + QByteArray::number(twips(grid_.columnStarts()[column] +
                                                              grid_.columnWidth(column) - left)));
}

int RtfExporter::colorNumber(QRgb color) {
    // Number 0 is the reader's automatic colour; ours count from 1.
    return colorNumbers_.try_emplace(color & RGB_MASK, static_cast<int>(colorNumbers_.size()) + 1)
        .first->second;
}

QByteArray RtfExporter::colorTable() const {
    if (colorNumbers_.empty())
        return {};
    // Numbers run from 1 without gaps, so putting each colour at number − 1 lists them in the
    // order they were handed out. The semicolon right after colortbl is the empty entry 0.
    std::vector<QRgb> colors(colorNumbers_.size());
    for (const auto& [color, number] : colorNumbers_)
        colors[number - 1] = color;
    QByteArray table = "{\\colortbl;";
    for (const QRgb color : colors)
        table += "\\red" + QByteArray::number(qRed(color)) + "\\green" + QByteArray::number(qGreen(color)) +
                 "\\blue" + QByteArray::number(qBlue(color)) + ';';
    return table + "}\n";
}

void RtfExporter::writeRow(const GridRow& row) {
    QByteArray definition = "\\trowd\\trgaph60\\trleft0";
    QByteArray cells;
    auto cell = row.cells.begin();
    // Every column gets a cell, empty where the row has none, so each row repeats all the
    // boundaries. row.cells is in column order, so one iterator walks it alongside the columns.
    for (int column = 0; column < grid_.columnStarts().size(); ++column) {
        cells += "\\pard\\intbl";
        if (cell != row.cells.end() && cell->column == column) {
            const PageElement& element = *cell->element;
            if (qAlpha(element.background) > 0)
                definition += "\\clcbpat" + QByteArray::number(colorNumber(element.background));
            cells += element.align & Qt::AlignRight     ? "\\qr"
                     : element.align & Qt::AlignHCenter ? "\\qc"
                                                        : "\\ql";
            // The size is in half-points: 10.5 points give 21.
            cells += "{\\fs" + QByteArray::number(std::lround(element.font.size * 2));
            cells += element.font.bold ? "\\b" : "";
            cells += element.font.italic ? "\\i" : "";
            if ((element.color & RGB_MASK) != 0)
                cells += "\\cf" + QByteArray::number(colorNumber(element.color));
            cells += ' ';
            if (cell->picture)
                cells += rtfPicture(*cell->picture);
            // The group opened with \fs closes here, so bold, italic and colour do not carry into
            // the next cell.
            cells += rtfText(cell->text) + '}';
            ++cell;
        }
        definition += cellEnds_[column];
        cells += "\\cell\n";
    }
    // Each row goes to the spool file and not to out_, because the colour table that must come
    // first may still grow.
    writeAll(rows_.device(), definition + '\n' + cells + "\\row\n");
}

void RtfExporter::finish() {
    writeAll(out_, "{\\rtf1\\ansi\\ansicpg1252\\uc1\\deff0{\\fonttbl{\\f0\\fswiss DejaVu Sans;}}\n" +
                       colorTable() + documentStart_);
    rows_.copyTo(out_);
    // An empty paragraph after the table ends the document. With no rows, the output is only the
    // header and that paragraph.
    writeAll(out_, "\\pard\\par\n}\n");
}

} // namespace qr::reportrt
