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
    return std::lround(points * TwipsPerPoint);
}

// Text in RTF's 7-bit form: markup characters escaped, everything beyond ASCII as \uN?.
QByteArray rtfText(const QString& text) {
    QByteArray rtf;
    for (const QChar c : text) {
        const char16_t code = c.unicode();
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
    QByteArray rtf = picture.mimeType == JpegType ? "{\\pict\\jpegblip" : "{\\pict\\pngblip";
    rtf += "\\picw" + QByteArray::number(picture.pixels.width()) + "\\pich" +
           QByteArray::number(picture.pixels.height()) + "\\picwgoal" +
           QByteArray::number(twips(picture.points.width())) + "\\pichgoal" +
           QByteArray::number(twips(picture.points.height())) + '\n';
    constexpr qsizetype Line = 64;
    for (qsizetype at = 0; at < picture.bytes.size(); at += Line)
        rtf += picture.bytes.mid(at, Line).toHex() + '\n';
    return rtf + '}';
}

} // namespace

RtfExporter::RtfExporter(QIODevice& out, const ReportDefinition& report, const QString& title)
    : GridExporter(report, true), out_(out) {
    const PageFrame frame = pageFrame(report.page);
    QByteArray head = "{\\rtf1\\ansi\\ansicpg1252\\uc1\\deff0{\\fonttbl{\\f0\\fswiss DejaVu Sans;}}\n"
                      "{\\info{\\title " +
                      rtfText(title) + "}}\n";
    head += "\\paperw" + QByteArray::number(twips(frame.width)) + "\\paperh" +
            QByteArray::number(twips(frame.height)) + (report.page.landscape ? "\\landscape" : "") +
            "\\margl" + QByteArray::number(twips(report.page.marginLeft)) + "\\margr" +
            QByteArray::number(twips(report.page.marginRight)) + "\\margt" +
            QByteArray::number(twips(report.page.marginTop)) + "\\margb" +
            QByteArray::number(twips(report.page.marginBottom)) + "\\f0\\fs20\n";
    writeAll(out_, head);
    rowStart_ = "\\trowd\\trgaph60\\trleft0";
    const double left = grid_.columnStarts().front();
    for (int column = 0; column < grid_.columnStarts().size(); ++column)
        rowStart_ += "\\cellx" + QByteArray::number(
                                     twips(grid_.columnStarts()[column] + grid_.columnWidth(column) - left));
    rowStart_ += '\n';
}

void RtfExporter::writeRow(const GridRow& row) {
    QByteArray rtf = rowStart_;
    auto cell = row.cells.begin();
    for (int column = 0; column < grid_.columnStarts().size(); ++column) {
        rtf += "\\pard\\intbl";
        if (cell != row.cells.end() && cell->column == column) {
            const PageElement& element = *cell->element;
            rtf += element.align & Qt::AlignRight     ? "\\qr"
                   : element.align & Qt::AlignHCenter ? "\\qc"
                                                      : "\\ql";
            rtf += "{\\fs" + QByteArray::number(std::lround(element.font.size * 2));
            rtf += element.font.bold ? "\\b" : "";
            rtf += element.font.italic ? "\\i" : "";
            rtf += ' ';
            if (cell->picture)
                rtf += rtfPicture(*cell->picture);
            rtf += rtfText(cell->text) + '}';
            ++cell;
        }
        rtf += "\\cell\n";
    }
    rtf += "\\row\n";
    writeAll(out_, rtf);
}

void RtfExporter::finish() {
    writeAll(out_, "\\pard\\par\n}\n");
}

} // namespace qr::reportrt
