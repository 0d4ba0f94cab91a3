/*
 * Writes records as an XML document: a reportData root carrying the title, optionally an inline
 * XML Schema, then one record element per record with one field element per heading. The schema is
 * written with a helper that opens elements without closing them, so the closing counts must match
 * the structure written. Write failures are checked after each record and at the end, and they
 * raise an error rather than being left noted in the writer.
 */
#include "reportrt/writers/XmlDataExporter.h"

#include "api/ReportErrors.h"
#include "reportrt/common/AtomicFile.h"
#include "reportrt/common/RuntimeSource.h"
#include "reportrt/common/XmlValue.h"

#include <QXmlStreamWriter>

namespace qr::reportrt {

namespace {

// QXmlStreamWriter only notes a failed write, so each record checks.
void throwIfFailed(const QXmlStreamWriter& xml, const QIODevice& out) {
    // raiseWriteFailed receives the device, so the error can name the output.
    if (xml.hasError())
        raiseWriteFailed(out);
}

const QString SchemaNamespace = QStringLiteral("http://www.w3.org/2001/XMLSchema");

// element() opens an element and leaves it open, and attribute() writes a closed one. The
// end-element counts below must match the eleven elements opened here.
void writeSchema(QXmlStreamWriter& xml) {
    // The attribute list is written at once, while the element is still the current one.
    const auto element = [&](const char* name,
                             std::initializer_list<std::pair<const char*, QString>> attributes) {
        xml.writeStartElement(QStringLiteral("xs:") + QLatin1String(name));
        for (const auto& [key, value] : attributes)
            xml.writeAttribute(QLatin1String(key), value);
    };
    const auto attribute = [&](const char* name, const char* type, bool required) {
        xml.writeEmptyElement(QStringLiteral("xs:attribute"));
        xml.writeAttribute(QStringLiteral("name"), QLatin1String(name));
        xml.writeAttribute(QStringLiteral("type"), QLatin1String(type));
        if (required)
            xml.writeAttribute(QStringLiteral("use"), QStringLiteral("required"));
    };
    // The prefix is declared on the schema itself, so that it stands alone when taken out.
    element("schema", {{"xmlns:xs", SchemaNamespace}, {"elementFormDefault", "qualified"}});
    element("element", {{"name", "reportData"}});
    element("complexType", {});
    element("sequence", {});
    // The schema itself, when inline.
    xml.writeEmptyElement(QStringLiteral("xs:any"));
    xml.writeAttribute(QStringLiteral("namespace"), SchemaNamespace);
    xml.writeAttribute(QStringLiteral("processContents"), QStringLiteral("skip"));
    // minOccurs 0 lets the same schema describe documents written without it. processContents skip
    // keeps validators from checking the schema against itself.
    xml.writeAttribute(QStringLiteral("minOccurs"), QStringLiteral("0"));
    element("element", {{"name", "record"}, {"minOccurs", "0"}, {"maxOccurs", "unbounded"}});
    element("complexType", {});
    element("sequence", {});
    element("element", {{"name", "field"}, {"minOccurs", "0"}, {"maxOccurs", "unbounded"}});
    element("complexType", {});
    element("simpleContent", {});
    element("extension", {{"base", "xs:string"}});
    attribute("name", "xs:string", true);
    attribute("heading", "xs:string", false);
    attribute("null", "xs:boolean", false);
    attribute("encoding", "xs:string", false);
    // This closes extension, simpleContent, complexType, element field, sequence, complexType,
    // element record and sequence. What remains open is reportData's complexType, so the next
    // attribute describes reportData's title.
    for (int i = 0; i < 8; ++i) // extension .. inner element sequence .. record's sequence
        xml.writeEndElement();
    attribute("title", "xs:string", false);
    for (int i = 0; i < 3; ++i) // complexType, element reportData, schema
        xml.writeEndElement();
}

} // namespace

void writeXmlData(RecordCursor& records, const QStringList& headings, const QString& title, bool inlineSchema,
                  QIODevice& out) {
    QXmlStreamWriter xml(&out);
    // Auto-formatting puts each element on its own line, indented by one space per level.
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(1);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("reportData"));
    // The title must be written before the schema, because QXmlStreamWriter accepts attributes
    // only before the element's first child.
    xml.writeAttribute(QStringLiteral("title"), title);
    if (inlineSchema)
        writeSchema(xml);
    // The records must have at least this many columns. Fields past the last heading are not
    // written.
    const auto columns = headings.size();
    while (records.next()) {
        xml.writeStartElement(QStringLiteral("record"));
        for (qsizetype i = 0; i < columns; ++i) {
            xml.writeStartElement(QStringLiteral("field"));
            xml.writeAttribute(QStringLiteral("name"), records.columns()[i].qualifiedName());
            xml.writeAttribute(QStringLiteral("heading"), headings[i]);
            writeXmlValue(xml, records.value(static_cast<int>(i)));
            xml.writeEndElement();
        }
        xml.writeEndElement();
        // The check runs after each record, so a failing device stops the loop before more records
        // are read.
        throwIfFailed(xml, out);
    }
    // Closing the document also closes reportData.
    xml.writeEndDocument();
    throwIfFailed(xml, out);
}

} // namespace qr::reportrt
