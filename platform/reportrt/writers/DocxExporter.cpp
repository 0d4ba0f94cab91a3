#include "reportrt/writers/DocxExporter.h"

#include "api/Error.h"
#include "api/ReportErrors.h"
#include "reportrt/common/RuntimeSource.h"
#include "reportrt/layout/Paginator.h"
#include "reportrt/writers/TemporaryOutput.h"

#include <zip.h>

#include <cmath>

namespace qr::reportrt {

namespace {

constexpr auto WordNamespace = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";

const char ContentTypes[] =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
    R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
    R"(<Default Extension="xml" ContentType="application/xml"/>)"
    R"(<Override PartName="/word/document.xml" )"
    R"(ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/>)"
    R"(<Override PartName="/docProps/core.xml" )"
    R"(ContentType="application/vnd.openxmlformats-package.core-properties+xml"/></Types>)";

const char PackageRelationships[] =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
    R"(<Relationship Id="rId1" )"
    R"(Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" )"
    R"(Target="word/document.xml"/>)"
    R"(<Relationship Id="rId2" )"
    R"(Type="http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties" )"
    R"(Target="docProps/core.xml"/></Relationships>)";

[[noreturn]] void raise(const QString& reason) {
    throw Error(runtime::errors::OutputNotWritable, RuntimeSource,
                QStringLiteral("cannot write the document: %1").arg(reason).toStdString());
}

QString twips(double points) {
    return QString::number(std::lround(points * 20));
}

QByteArray coreProperties(const QString& title) {
    QByteArray xml;
    QXmlStreamWriter writer(&xml);
    writer.writeStartDocument();
    writer.writeNamespace("http://purl.org/dc/elements/1.1/", "dc");
    writer.writeStartElement("http://schemas.openxmlformats.org/package/2006/metadata/core-properties",
                             "coreProperties");
    writer.writeTextElement("http://purl.org/dc/elements/1.1/", "title", title);
    writer.writeEndDocument();
    return xml;
}

// Packs the parts into the zip at `path`; the buffers stay alive until zip_close has read them.
void pack(const QString& path, const QString& documentPath, const QByteArray& core) {
    int error = 0;
    zip_t* zip = zip_open(path.toUtf8().constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!zip)
        raise(QStringLiteral("cannot create the package (libzip error %1)").arg(error));
    const auto add = [&](const char* name, zip_source_t* source) {
        if (!source || zip_file_add(zip, name, source, ZIP_FL_ENC_UTF_8) < 0) {
            const QString reason = QString::fromUtf8(zip_strerror(zip));
            if (source)
                zip_source_free(source);
            zip_discard(zip);
            raise(reason);
        }
    };
    add("[Content_Types].xml", zip_source_buffer(zip, ContentTypes, sizeof ContentTypes - 1, 0));
    add("_rels/.rels", zip_source_buffer(zip, PackageRelationships, sizeof PackageRelationships - 1, 0));
    add("docProps/core.xml",
        zip_source_buffer(zip, core.constData(), static_cast<zip_uint64_t>(core.size()), 0));
    add("word/document.xml", zip_source_file(zip, documentPath.toUtf8().constData(), 0, -1));
    if (zip_close(zip) < 0) {
        const QString reason = QString::fromUtf8(zip_strerror(zip));
        zip_discard(zip);
        raise(reason);
    }
}

} // namespace

DocxExporter::DocxExporter(QIODevice& out, const ReportDefinition& report, const QString& title)
    : GridExporter(report, true), out_(out), report_(report), title_(title),
      document_(folder_.filePath(QStringLiteral("document.xml"))) {
    if (!folder_.isValid() || !document_.open(QIODevice::WriteOnly))
        raise(QStringLiteral("cannot make a temporary file"));
    xml_.setDevice(&document_);
    xml_.writeStartDocument(QStringLiteral("1.0"), true);
    xml_.writeNamespace(WordNamespace, "w");
    xml_.writeStartElement(WordNamespace, "document");
    xml_.writeStartElement(WordNamespace, "body");
    xml_.writeStartElement(WordNamespace, "tbl");
    xml_.writeStartElement(WordNamespace, "tblPr");
    xml_.writeEmptyElement(WordNamespace, "tblLayout");
    xml_.writeAttribute(WordNamespace, "type", "fixed");
    xml_.writeEndElement();
    xml_.writeStartElement(WordNamespace, "tblGrid");
    for (int column = 0; column < grid_.columnStarts().size(); ++column) {
        xml_.writeEmptyElement(WordNamespace, "gridCol");
        xml_.writeAttribute(WordNamespace, "w", twips(grid_.columnWidth(column)));
    }
    xml_.writeEndElement();
}

void DocxExporter::writeRow(const GridRow& row) {
    hasRows_ = true;
    xml_.writeStartElement(WordNamespace, "tr");
    auto cell = row.cells.begin();
    for (int column = 0; column < grid_.columnStarts().size(); ++column) {
        const bool filled = cell != row.cells.end() && cell->column == column;
        writeCell(column, filled ? &*cell++ : nullptr);
    }
    xml_.writeEndElement();
}

namespace {

// "RRGGBB", as Word writes colours.
QString hexColor(QRgb color) {
    return QStringLiteral("%1").arg(color & RGB_MASK, 6, 16, QLatin1Char('0')).toUpper();
}

} // namespace

void DocxExporter::writeCell(int column, const GridCell* cell) {
    xml_.writeStartElement(WordNamespace, "tc");
    xml_.writeStartElement(WordNamespace, "tcPr");
    xml_.writeEmptyElement(WordNamespace, "tcW");
    xml_.writeAttribute(WordNamespace, "w", twips(grid_.columnWidth(column)));
    xml_.writeAttribute(WordNamespace, "type", "dxa");
    if (cell && qAlpha(cell->element->background) > 0) {
        xml_.writeEmptyElement(WordNamespace, "shd");
        xml_.writeAttribute(WordNamespace, "val", "clear");
        xml_.writeAttribute(WordNamespace, "color", "auto");
        xml_.writeAttribute(WordNamespace, "fill", hexColor(cell->element->background));
    }
    xml_.writeEndElement();
    xml_.writeStartElement(WordNamespace, "p");
    if (cell) {
        const PageElement& element = *cell->element;
        if (element.align & (Qt::AlignRight | Qt::AlignHCenter)) {
            xml_.writeStartElement(WordNamespace, "pPr");
            xml_.writeEmptyElement(WordNamespace, "jc");
            xml_.writeAttribute(WordNamespace, "val", element.align & Qt::AlignRight ? "right" : "center");
            xml_.writeEndElement();
        }
        xml_.writeStartElement(WordNamespace, "r");
        xml_.writeStartElement(WordNamespace, "rPr");
        if (element.font.bold)
            xml_.writeEmptyElement(WordNamespace, "b");
        if (element.font.italic)
            xml_.writeEmptyElement(WordNamespace, "i");
        if ((element.color & RGB_MASK) != 0) {
            xml_.writeEmptyElement(WordNamespace, "color");
            xml_.writeAttribute(WordNamespace, "val", hexColor(element.color));
        }
        xml_.writeEmptyElement(WordNamespace, "sz");
        xml_.writeAttribute(WordNamespace, "val", QString::number(std::lround(element.font.size * 2)));
        xml_.writeEndElement();
        xml_.writeStartElement(WordNamespace, "t");
        xml_.writeAttribute("xml:space", "preserve");
        xml_.writeCharacters(cell->text);
        xml_.writeEndElement();
        xml_.writeEndElement();
    }
    xml_.writeEndElement();
    xml_.writeEndElement();
}

void DocxExporter::finish() {
    const PageFrame frame = pageFrame(report_.page);
    // A table needs a row to be valid.
    if (!hasRows_)
        writeRow(GridRow{});
    xml_.writeEndElement(); // tbl
    xml_.writeEmptyElement(WordNamespace, "p");
    xml_.writeStartElement(WordNamespace, "sectPr");
    xml_.writeEmptyElement(WordNamespace, "pgSz");
    xml_.writeAttribute(WordNamespace, "w", twips(frame.width));
    xml_.writeAttribute(WordNamespace, "h", twips(frame.height));
    if (report_.page.landscape)
        xml_.writeAttribute(WordNamespace, "orient", "landscape");
    xml_.writeEmptyElement(WordNamespace, "pgMar");
    xml_.writeAttribute(WordNamespace, "top", twips(report_.page.marginTop));
    xml_.writeAttribute(WordNamespace, "right", twips(report_.page.marginRight));
    xml_.writeAttribute(WordNamespace, "bottom", twips(report_.page.marginBottom));
    xml_.writeAttribute(WordNamespace, "left", twips(report_.page.marginLeft));
    xml_.writeAttribute(WordNamespace, "header", "0");
    xml_.writeAttribute(WordNamespace, "footer", "0");
    xml_.writeAttribute(WordNamespace, "gutter", "0");
    xml_.writeEndDocument();
    if (xml_.hasError() || !document_.flush())
        raise(document_.errorString());
    document_.close();
    const QByteArray core = coreProperties(title_);
    writeThroughTemporaryFile(out_, [&](const QString& path) { pack(path, document_.fileName(), core); });
}

} // namespace qr::reportrt
