/*
 * Writes the report grid as a Word document. The constructor opens document.xml in a temporary
 * folder and starts a fixed-layout table with one column per grid column, writeRow adds each row
 * cell by cell, and finish closes the table and adds the page size and margins. finish then packs
 * all parts into a zip through a temporary file. Pictures are written once for each distinct
 * content, to files in the same folder, under relationship ids rIdPicture1, rIdPicture2 and so on,
 * which documentRelationships lists in the same order. finish must come after the last writeRow.
 */
#include "reportrt/writers/DocxExporter.h"

#include "api/Error.h"
#include "api/ReportErrors.h"
#include "reportrt/common/RuntimeSource.h"
#include "reportrt/common/TemporaryOutput.h"
#include "reportrt/layout/Paginator.h"
#include "reportrt/layout/PictureData.h"

#include <QCryptographicHash>

#include <zip.h>

#include <cmath>

namespace qr::reportrt {

namespace {

constexpr auto WordNamespace = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
constexpr auto RelationshipNamespace = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
constexpr auto DrawingNamespace = "http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing";
constexpr auto GraphicNamespace = "http://schemas.openxmlformats.org/drawingml/2006/main";
constexpr auto PictureNamespace = "http://schemas.openxmlformats.org/drawingml/2006/picture";
// Drawing sizes are in English Metric Units.
constexpr double EmuPerPoint = 12700;

// Package content types: .xml, .rels, .png and .jpeg parts get their type from the extension,
// while the main document and the core properties are named one by one.
const char ContentTypes[] =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
    R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
    R"(<Default Extension="xml" ContentType="application/xml"/>)"
    R"(<Default Extension="png" ContentType="image/png"/><Default Extension="jpeg" ContentType="image/jpeg"/>)"
    R"(<Override PartName="/word/document.xml" )"
    R"(ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/>)"
    R"(<Override PartName="/docProps/core.xml" )"
    R"(ContentType="application/vnd.openxmlformats-package.core-properties+xml"/></Types>)";

// Package relationships point to the main document and the core properties; the document's picture
// relationships are written separately by documentRelationships.
const char PackageRelationships[] =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
    R"(<Relationship Id="rId1" )"
    R"(Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" )"
    R"(Target="word/document.xml"/>)"
    R"(<Relationship Id="rId2" )"
    R"(Type="http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties" )"
    R"(Target="docProps/core.xml"/></Relationships>)";

// Every failure in this exporter is reported as output not writable, with the reason in the
// message.
[[noreturn]] void raise(const QString& reason) {
    throw Error(runtime::errors::OutputNotWritable, RuntimeSource,
                QStringLiteral("cannot write the document: %1").arg(reason).toStdString());
}

// Word lengths are in twentieths of a point: 12.5 points give 250.
QString twips(double points) {
    return QString::number(std::lround(points * 20));
}

// The core properties carry only the title, in the Dublin Core namespace.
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

// Each id follows the position in pictureParts, so the first part is rIdPicture1, the same id
// pictureRelationship gave it.
QByteArray documentRelationships(const std::vector<QString>& pictureParts) {
    QByteArray xml;
    QXmlStreamWriter writer(&xml);
    writer.writeStartDocument();
    writer.writeDefaultNamespace("http://schemas.openxmlformats.org/package/2006/relationships");
    writer.writeStartElement("Relationships");
    for (std::size_t i = 0; i < pictureParts.size(); ++i) {
        writer.writeEmptyElement("Relationship");
        writer.writeAttribute("Id", QStringLiteral("rIdPicture%1").arg(i + 1));
        writer.writeAttribute("Type", QStringLiteral("%1/image").arg(RelationshipNamespace));
        // Targets are relative to the word folder: word/media/picture1.png becomes
        // media/picture1.png.
        writer.writeAttribute("Target", pictureParts[i].mid(QStringLiteral("word/").size()));
    }
    writer.writeEndDocument();
    return xml;
}

// Packs the parts into the zip at `path`; the buffers stay alive until zip_close has read them.
// Each picture part lies in `folder` under its own name.
void pack(const QString& path, const QString& documentPath, const QByteArray& core,
          const QByteArray& relationships, const QTemporaryDir& folder,
          const std::vector<QString>& pictureParts) {
    int error = 0;
    // ZIP_TRUNCATE replaces any archive already at the path.
    zip_t* zip = zip_open(path.toUtf8().constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!zip)
        raise(QStringLiteral("cannot create the package (libzip error %1)").arg(error));
    // On failure the archive is discarded before raising, so no half-built package is written. A
    // source that was never added is freed here, because libzip takes ownership only when
    // zip_file_add succeeds.
    const auto add = [&](const char* name, zip_source_t* source) {
        if (!source || zip_file_add(zip, name, source, ZIP_FL_ENC_UTF_8) < 0) {
            const QString reason = QString::fromUtf8(zip_strerror(zip));
            if (source)
                zip_source_free(source);
            zip_discard(zip);
            raise(reason);
        }
    };
    const auto buffer = [&](const QByteArray& bytes) {
        return zip_source_buffer(zip, bytes.constData(), static_cast<zip_uint64_t>(bytes.size()), 0);
    };
    // Subtracting one leaves out the literal's terminating null byte.
    add("[Content_Types].xml", zip_source_buffer(zip, ContentTypes, sizeof ContentTypes - 1, 0));
    add("_rels/.rels", zip_source_buffer(zip, PackageRelationships, sizeof PackageRelationships - 1, 0));
    add("docProps/core.xml", buffer(core));
    add("word/_rels/document.xml.rels", buffer(relationships));
    // File sources are read at zip_close, so document.xml and the picture files must still be in
    // the folder then.
    add("word/document.xml", zip_source_file(zip, documentPath.toUtf8().constData(), 0, -1));
    for (const QString& part : pictureParts) {
        // Slashes become underscores, the same file name pictureRelationship wrote the picture
        // under.
        const QString file = folder.filePath(QString(part).replace('/', '_'));
        add(part.toUtf8().constData(), zip_source_file(zip, file.toUtf8().constData(), 0, -1));
    }
    // If zip_close fails the archive is still open, so it is discarded before raising.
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
    // A temporary folder that cannot be made, or a document file that cannot be opened, is raised
    // before any XML is written.
    if (!folder_.isValid() || !document_.open(QIODevice::WriteOnly))
        raise(QStringLiteral("cannot make a temporary file"));
    xml_.setDevice(&document_);
    // The document is declared standalone. The prefixes w, r, wp, a and pic are declared once, on
    // the root element, for the whole document.
    xml_.writeStartDocument(QStringLiteral("1.0"), true);
    xml_.writeNamespace(WordNamespace, "w");
    xml_.writeNamespace(RelationshipNamespace, "r");
    xml_.writeNamespace(DrawingNamespace, "wp");
    xml_.writeNamespace(GraphicNamespace, "a");
    xml_.writeNamespace(PictureNamespace, "pic");
    xml_.writeStartElement(WordNamespace, "document");
    xml_.writeStartElement(WordNamespace, "body");
    // The document, body and table stay open until finish closes them.
    xml_.writeStartElement(WordNamespace, "tbl");
    xml_.writeStartElement(WordNamespace, "tblPr");
    // With a fixed layout the column widths come from the grid rather than from the cell contents.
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
    // Recorded so that finish knows whether the table already has a row.
    hasRows_ = true;
    xml_.writeStartElement(WordNamespace, "tr");
    // Cells are taken in column order. A column with no cell at the cursor gets an empty cell, so
    // every row has one cell per grid column. This relies on row.cells being sorted by column.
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
    // Alpha is dropped and the 24-bit value is padded to six upper-case hex digits: 0xFF0A0B0C
    // gives 0A0B0C.
    return QStringLiteral("%1").arg(color & RGB_MASK, 6, 16, QLatin1Char('0')).toUpper();
}

} // namespace

void DocxExporter::writeCell(int column, const GridCell* cell) {
    xml_.writeStartElement(WordNamespace, "tc");
    xml_.writeStartElement(WordNamespace, "tcPr");
    xml_.writeEmptyElement(WordNamespace, "tcW");
    xml_.writeAttribute(WordNamespace, "w", twips(grid_.columnWidth(column)));
    xml_.writeAttribute(WordNamespace, "type", "dxa");
    // Shading is written only for a background that is not fully transparent, and the fill uses
    // the colour without its alpha.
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
        // When both right and centre are set, right wins; every other alignment gets no jc
        // element.
        if (element.align & (Qt::AlignRight | Qt::AlignHCenter)) {
            xml_.writeStartElement(WordNamespace, "pPr");
            xml_.writeEmptyElement(WordNamespace, "jc");
            xml_.writeAttribute(WordNamespace, "val", element.align & Qt::AlignRight ? "right" : "center");
            xml_.writeEndElement();
        }
        // The picture run comes before the text run, in the same paragraph.
        if (cell->picture)
            writePicture(*cell->picture);
        xml_.writeStartElement(WordNamespace, "r");
        xml_.writeStartElement(WordNamespace, "rPr");
        if (element.font.bold)
            xml_.writeEmptyElement(WordNamespace, "b");
        if (element.font.italic)
            xml_.writeEmptyElement(WordNamespace, "i");
        // Black is left to Word's default text colour, and alpha is ignored.
        if ((element.color & RGB_MASK) != 0) {
            xml_.writeEmptyElement(WordNamespace, "color");
            xml_.writeAttribute(WordNamespace, "val", hexColor(element.color));
        }
        xml_.writeEmptyElement(WordNamespace, "sz");
        // sz is in half-points: a 10.5-point font gives 21.
        xml_.writeAttribute(WordNamespace, "val", QString::number(std::lround(element.font.size * 2)));
        xml_.writeEndElement();
        // Text that grew keeps its line breaks.
        const QStringList lines = cell->text.split('\n');
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (i > 0)
                xml_.writeEmptyElement(WordNamespace, "br");
            xml_.writeStartElement(WordNamespace, "t");
            // preserve keeps leading and trailing spaces that would otherwise be dropped.
            xml_.writeAttribute("xml:space", "preserve");
            xml_.writeCharacters(lines[i]);
            xml_.writeEndElement();
        }
        xml_.writeEndElement();
    }
    xml_.writeEndElement();
    xml_.writeEndElement();
}

QString DocxExporter::pictureRelationship(const DocumentPicture& picture) {
    // Pictures with equal bytes share one part and one relationship id.
    const QByteArray key = QCryptographicHash::hash(picture.bytes, QCryptographicHash::Sha256);
    if (const auto found = pictureRelationships_.find(key); found != pictureRelationships_.end())
        return found->second;
    // Parts are numbered by how many exist so far: the third new picture becomes
    // word/media/picture3.png, or .jpeg for JPEG bytes.
    const QString part = QStringLiteral("word/media/picture%1.%2")
                             .arg(pictureParts_.size() + 1)
                             .arg(picture.mimeType == JpegType ? "jpeg" : "png");
    QFile file(folder_.filePath(QString(part).replace('/', '_')));
    // A failed open, a short write or a failed flush raises with the file's error text.
    if (!file.open(QIODevice::WriteOnly) || file.write(picture.bytes) != picture.bytes.size() ||
        !file.flush())
        raise(file.errorString());
    pictureParts_.push_back(part);
    // The id's number is the part's position plus one, as documentRelationships numbers them.
    return pictureRelationships_[key] = QStringLiteral("rIdPicture%1").arg(pictureParts_.size());
}

// An inline drawing in its own run, at the size its box shows.
void DocxExporter::writePicture(const PageElement& element) {
    // AsStored lets a PNG or JPEG shown whole keep its stored bytes, so identical pictures hash
    // alike.
    const DocumentPicture picture = documentPicture(element, DocumentPictureBytes::AsStored);
    const QString relationship = pictureRelationship(picture);
    // Extents are in EMU: a picture 72 points wide is 914400.
    const QString width = QString::number(std::lround(picture.points.width() * EmuPerPoint));
    const QString height = QString::number(std::lround(picture.points.height() * EmuPerPoint));
    // The counter gives each drawing its own id, shared by its docPr and cNvPr.
    const QString id = QString::number(++drawings_);
    const auto extent = [&](const char* ns, const char* name) {
        xml_.writeEmptyElement(ns, name);
        xml_.writeAttribute("cx", width);
        xml_.writeAttribute("cy", height);
    };
    const auto named = [&](const char* ns, const char* name) {
        xml_.writeEmptyElement(ns, name);
        xml_.writeAttribute("id", id);
        xml_.writeAttribute("name", QStringLiteral("Picture ") + id);
    };
    xml_.writeStartElement(WordNamespace, "r");
    xml_.writeStartElement(WordNamespace, "drawing");
    xml_.writeStartElement(DrawingNamespace, "inline");
    extent(DrawingNamespace, "extent");
    named(DrawingNamespace, "docPr");
    xml_.writeStartElement(GraphicNamespace, "graphic");
    xml_.writeStartElement(GraphicNamespace, "graphicData");
    xml_.writeAttribute("uri", PictureNamespace);
    xml_.writeStartElement(PictureNamespace, "pic");
    xml_.writeStartElement(PictureNamespace, "nvPicPr");
    named(PictureNamespace, "cNvPr");
    xml_.writeEmptyElement(PictureNamespace, "cNvPicPr");
    xml_.writeEndElement();
    xml_.writeStartElement(PictureNamespace, "blipFill");
    // The blip names the picture part through its relationship id, and stretch with fillRect fills
    // the extent with the whole image.
    xml_.writeEmptyElement(GraphicNamespace, "blip");
    xml_.writeAttribute(RelationshipNamespace, "embed", relationship);
    xml_.writeStartElement(GraphicNamespace, "stretch");
    xml_.writeEmptyElement(GraphicNamespace, "fillRect");
    xml_.writeEndElement();
    xml_.writeEndElement(); // blipFill
    xml_.writeStartElement(PictureNamespace, "spPr");
    xml_.writeStartElement(GraphicNamespace, "xfrm");
    // The shape's offset is zero and its extent matches the inline extent, so the picture keeps
    // the size its box shows.
    xml_.writeEmptyElement(GraphicNamespace, "off");
    xml_.writeAttribute("x", "0");
    xml_.writeAttribute("y", "0");
    extent(GraphicNamespace, "ext");
    xml_.writeEndElement();
    xml_.writeStartElement(GraphicNamespace, "prstGeom");
    xml_.writeAttribute("prst", "rect");
    xml_.writeEmptyElement(GraphicNamespace, "avLst");
    xml_.writeEndElement();
    xml_.writeEndElement(); // spPr
    xml_.writeEndElement(); // pic
    xml_.writeEndElement(); // graphicData
    xml_.writeEndElement(); // graphic
    xml_.writeEndElement(); // inline
    xml_.writeEndElement(); // drawing
    xml_.writeEndElement(); // r
}

void DocxExporter::finish() {
    // Page width and height come from the page frame; orient below only marks the page as
    // landscape.
    const PageFrame frame = pageFrame(report_.page);
    // A table needs a row to be valid.
    if (!hasRows_)
        writeRow(GridRow{});
    xml_.writeEndElement(); // tbl
    // An empty paragraph follows the table, ahead of the section properties.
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
    // Header, footer and gutter distances are set to zero.
    xml_.writeAttribute(WordNamespace, "header", "0");
    xml_.writeAttribute(WordNamespace, "footer", "0");
    xml_.writeAttribute(WordNamespace, "gutter", "0");
    // writeEndDocument closes the open body and document elements.
    xml_.writeEndDocument();
    // XML errors and a failed flush raise before packing, and closing the file before packing
    // leaves its full content on disk for pack to read.
    if (xml_.hasError() || !document_.flush())
        raise(document_.errorString());
    document_.close();
    const QByteArray core = coreProperties(title_);
    const QByteArray relationships = documentRelationships(pictureParts_);
    // pack builds the zip at the path that writeThroughTemporaryFile passes in, reading
    // document.xml and the pictures from the temporary folder.
    writeThroughTemporaryFile(out_, [&](const QString& path) {
        pack(path, document_.fileName(), core, relationships, folder_, pictureParts_);
    });
}

} // namespace qr::reportrt
