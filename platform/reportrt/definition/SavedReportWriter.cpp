/*
 * Turns a record cursor into saved data, and writes a report file again with new saved data for
 * each body. collectSavedData reads every row and settles each column's type by widening the kinds
 * of its non-null values. writeReportWithSavedData runs a Copier, which copies the source XML
 * token by token while keeping a stack of open elements. At the root report and at each subreport
 * under subreports it asks bodyContent for a replacement. It then drops that body's own savedData
 * and selectionFormula children and writes the new ones, through writeSavedData, before the body's
 * end tag.
 */
#include "reportrt/definition/SavedReportWriter.h"

#include "api/Error.h"
#include "api/ReportErrors.h"
#include "reportrt/common/RuntimeSource.h"
#include "reportrt/common/XmlValue.h"

#include <QDir>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace qr::reportrt {

namespace {

// Unknown marks a column in which no non-null value has been seen yet.
enum class ColumnKind { Unknown, Integer, Number, Text, Date, DateTime, Boolean, Bytes };

// Every integer width maps to Integer and both floating types to Number; strings and any type not
// listed count as Text.
ColumnKind kindOf(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return ColumnKind::Integer;
    case QMetaType::Double:
    case QMetaType::Float:
        return ColumnKind::Number;
    case QMetaType::QDate:
        return ColumnKind::Date;
    case QMetaType::QDateTime:
        return ColumnKind::DateTime;
    case QMetaType::Bool:
        return ColumnKind::Boolean;
    case QMetaType::QByteArray:
        return ColumnKind::Bytes;
    default:
        return ColumnKind::Text;
    }
}

// The kind that holds both: whole numbers widen to numbers, any other mix to text.
ColumnKind widen(ColumnKind seen, ColumnKind next) {
    // Unknown is the start state, so the first non-null value sets the kind. Integer then Number
    // gives Number, while Date then DateTime gives Text.
    if (seen == ColumnKind::Unknown || seen == next)
        return next;
    const auto numeric = [](ColumnKind k) { return k == ColumnKind::Integer || k == ColumnKind::Number; };
    if (numeric(seen) && numeric(next))
        return ColumnKind::Number;
    return ColumnKind::Text;
}

// Integers are saved as 64-bit and numbers as double; a column with only nulls (Unknown) is saved
// as a string, the same as Text.
QMetaType::Type metaType(ColumnKind kind) {
    switch (kind) {
    case ColumnKind::Integer:
        return QMetaType::LongLong;
    case ColumnKind::Number:
        return QMetaType::Double;
    case ColumnKind::Date:
        return QMetaType::QDate;
    case ColumnKind::DateTime:
        return QMetaType::QDateTime;
    case ColumnKind::Boolean:
        return QMetaType::Bool;
    case ColumnKind::Bytes:
        return QMetaType::QByteArray;
    case ColumnKind::Unknown:
    case ColumnKind::Text:
        break;
    }
    return QMetaType::QString;
}

// Gives the word written in the type attribute; any other type, QString included, is written as
// text.
QString typeName(QMetaType::Type type) {
    switch (type) {
    case QMetaType::LongLong:
        return QStringLiteral("integer");
    case QMetaType::Double:
        return QStringLiteral("number");
    case QMetaType::QDate:
        return QStringLiteral("date");
    case QMetaType::QDateTime:
        return QStringLiteral("dateTime");
    case QMetaType::Bool:
        return QStringLiteral("boolean");
    case QMetaType::QByteArray:
        return QStringLiteral("bytes");
    default:
        return QStringLiteral("text");
    }
}

// Writes the columns first, then the rows, then the parameter values. types is read at the same
// index as columns, so it must be at least as long.
void writeSavedData(QXmlStreamWriter& xml, const SavedData& data) {
    xml.writeStartElement(QStringLiteral("savedData"));
    xml.writeAttribute(QStringLiteral("savedAt"), data.savedAt.toString(Qt::ISODate));
    // One column or row a line keeps the file readable and its differences small.
    const QString lineBreak = QStringLiteral("\n  ");
    for (qsizetype i = 0; i < data.columns.size(); ++i) {
        xml.writeCharacters(lineBreak);
        xml.writeEmptyElement(QStringLiteral("column"));
        xml.writeAttribute(QStringLiteral("name"), data.columns[i].qualifiedName());
        xml.writeAttribute(QStringLiteral("type"), typeName(data.types[i]));
    }
    for (const QList<QVariant>& row : data.rows) {
        xml.writeCharacters(lineBreak);
        xml.writeStartElement(QStringLiteral("row"));
        for (const QVariant& value : row) {
            xml.writeStartElement(QStringLiteral("v"));
            writeXmlValue(xml, value);
            xml.writeEndElement();
        }
        xml.writeEndElement();
    }
    for (const auto& [name, texts] : data.parameterValues) {
        xml.writeCharacters(lineBreak);
        xml.writeStartElement(QStringLiteral("parameterValue"));
        xml.writeAttribute(QStringLiteral("name"), name);
        for (const QString& text : texts) {
            xml.writeStartElement(QStringLiteral("v"));
            writeXmlValue(xml, text);
            xml.writeEndElement();
        }
        xml.writeEndElement();
    }
    xml.writeCharacters(QStringLiteral("\n"));
    xml.writeEndElement();
}

// Copies the report XML from source to out, keeping a stack of open elements so it knows which
// body and subreport each token lies in.
class Copier {
  public:
    Copier(const QByteArray& source, const QString& sourceFolder, const QString& targetFolder,
           const std::function<std::optional<SavedBody>(const QStringList&)>& bodyContent, QIODevice& out)
        : in_(source), out_(&out), sourceFolder_(sourceFolder), targetFolder_(targetFolder),
          bodyContent_(bodyContent) {}

    void run() {
        while (!in_.atEnd()) {
            in_.readNext();
            if (in_.hasError())
                break;
            if (in_.isStartElement())
                startElement();
            else if (in_.isEndElement())
                endElement();
            else
                out_.writeCurrentToken(in_);
        }
        // The reader stops at its first error, so out may already hold part of the copy; the error
        // names the source line.
        if (in_.hasError())
            throw Error(runtime::errors::ReportLoadFailed, RuntimeSource,
                        QStringLiteral("the report file cannot be copied, line %1: %2")
                            .arg(in_.lineNumber())
                            .arg(in_.errorString())
                            .toStdString());
    }

  private:
    // There is one entry for each element still open in the source. replacement is set only for
    // the root report and for a subreport directly inside subreports, and only when bodyContent
    // gives content.
    struct Open {
        QString name;
        std::optional<SavedBody> replacement; // for a report body whose content is replaced
        std::optional<QString> subreport;     // for the declaration of a subreport, its name
    };

    // The names of the subreports declared around the element being read, outermost first.
    QStringList subreportPath() const {
        QStringList path;
        for (const Open& element : open_)
            if (element.subreport)
                path.append(*element.subreport);
        return path;
    }

    // Only direct children of a replaced body count, so a savedData or selectionFormula nested
    // deeper is copied.
    bool insideReplacedBody() const { return !open_.isEmpty() && open_.last().replacement; }

    void startElement() {
        const QString name = in_.name().toString();
        if (insideReplacedBody() &&
            (name == QLatin1String("savedData") || name == QLatin1String("selectionFormula"))) {
            // skipCurrentElement reads through the old element's end, so that element never
            // reaches open_ or endElement.
            in_.skipCurrentElement();
            return;
        }
        Open element{name, std::nullopt, std::nullopt};
        // An empty stack means the root element, the main report, which is named by the empty
        // path.
        if (open_.isEmpty() && name == QLatin1String("report"))
            element.replacement = bodyContent_({});
        else if (name == QLatin1String("subreport") && !open_.isEmpty() &&
                 open_.last().name == QLatin1String("subreports")) {
            element.subreport = in_.attributes().value(QLatin1String("name")).toString();
            // subreportPath runs before this element is pushed, so it gives only the enclosing
            // subreports. For example, subreport B inside subreport A is asked for as [A, B].
            element.replacement = bodyContent_(subreportPath() << *element.subreport);
        }
        open_.append(std::move(element));
        // table is pushed like any other element, so endElement later copies its end tag.
        if (name == QLatin1String("table"))
            writeTable();
        else
            out_.writeCurrentToken(in_);
    }

    void endElement() {
        const Open element = open_.takeLast();
        // The new formula (only when non-empty) and the saved data go just before the body's end
        // tag, after whatever content was copied.
        if (element.replacement) {
            if (!element.replacement->selectionFormula.isEmpty())
                out_.writeTextElement(QStringLiteral("selectionFormula"),
                                      element.replacement->selectionFormula);
            writeSavedData(out_, element.replacement->data);
            out_.writeCharacters(QStringLiteral("\n"));
        }
        out_.writeCurrentToken(in_);
    }

    // A relative SQLite file name starts from the report's folder: a copy written elsewhere names
    // the same file by its absolute path.
    void writeTable() {
        out_.writeStartElement(in_.name().toString());
        const QXmlStreamAttributes attributes = in_.attributes();
        const QString dll = attributes.value(QLatin1String("dllName")).toString().toLower();
        for (const QXmlStreamAttribute& attribute : attributes) {
            QString value = attribute.value().toString();
            // The dll test ignores case through toLower. With sourceFolder /r, the value data.db
            // becomes /r/data.db; an absolute path, or equal folders, leaves the value as it is.
            if (attribute.name() == QLatin1String("logOnServerName") &&
                (dll.isEmpty() || dll == QLatin1String("sqlite")) && QDir::isRelativePath(value) &&
                !value.isEmpty() && QDir(sourceFolder_) != QDir(targetFolder_))
                value = QDir(sourceFolder_).absoluteFilePath(value);
            out_.writeAttribute(attribute.qualifiedName().toString(), value);
        }
    }

    QXmlStreamReader in_;
    QXmlStreamWriter out_;
    QString sourceFolder_;
    QString targetFolder_;
    const std::function<std::optional<SavedBody>(const QStringList&)>& bodyContent_;
    QList<Open> open_;
};

} // namespace

SavedData collectSavedData(RecordCursor& records, const QDateTime& savedAt) {
    SavedData data;
    data.savedAt = savedAt;
    data.columns = records.columns();
    const auto count = data.columns.size();
    // Each column starts Unknown and widens with each non-null value; nulls never change the kind.
    QList<ColumnKind> kinds(count, ColumnKind::Unknown);
    while (records.next()) {
        QList<QVariant> row;
        row.reserve(count);
        for (qsizetype i = 0; i < count; ++i) {
            row.append(records.value(static_cast<int>(i)));
            if (!row.last().isNull())
                kinds[i] = widen(kinds[i], kindOf(row.last()));
        }
        data.rows.append(row);
    }
    // Values 1, null, 2.5 give Number and so a double column; a column holding only nulls is saved
    // as a string.
    for (const ColumnKind kind : kinds)
        data.types.append(metaType(kind));
    return data;
}

void writeReportWithSavedData(
    const QByteArray& source, const QString& sourceFolder, const QString& targetFolder,
    const std::function<std::optional<SavedBody>(const QStringList& path)>& bodyContent, QIODevice& out) {
    Copier(source, sourceFolder, targetFolder, bodyContent, out).run();
}

} // namespace qr::reportrt
