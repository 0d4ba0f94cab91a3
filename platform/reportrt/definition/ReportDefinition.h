#pragma once

#include <QDateTime>
#include <QList>
#include <QRgb>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>
#include <utility>
#include <vector>

// A report definition as its file holds it (docs/report-format.md).
namespace qr::reportrt {

inline constexpr int CurrentFormatVersion = 1;

// A field of a report table, written "Table.Column", or a formula field of the report, written
// "@Name": it has no table.
struct FieldRef {
    QString table;
    QString column;

    static FieldRef formulaField(QString name) { return {QString(), std::move(name)}; }
    bool isFormula() const { return table.isEmpty(); }
    QString qualifiedName() const { return isFormula() ? '@' + column : table + '.' + column; }
    bool operator==(const FieldRef&) const = default;
};

// A named expression of the report, computed for each record (docs/report-format.md).
struct FormulaFieldDef {
    QString name;
    QString text;
    qint64 line = 0; // in the report file, for messages
};

struct Summary {
    QString title, subject, author, comments, templateName;
};

struct TableDef {
    QString name;     // the name the report uses for the table
    QString location; // the table in its database
    QString subLocation;
    QString dllName; // "sqlite" or "odbc"
    QString descriptiveName;
    QString logOnServerName;
    QString logOnDatabaseName;
    QString logOnUserId;
    QString sessionUserId;
    QString connectBufferString;
    int databaseType = 0;
};

struct LinkDef {
    enum class Join { Inner, LeftOuter };
    FieldRef from;
    FieldRef to;
    Join join = Join::Inner;
};

struct SortDef {
    FieldRef field;
    bool descending = false;
};

struct GroupDef {
    FieldRef field;
    bool descending = false;
    bool keepTogether = false;
    bool newPageAfter = false;
};

// Lengths are in points (1/72 inch).
struct PageSetup {
    QString paper = QStringLiteral("A4");
    bool landscape = false;
    double marginTop = 36, marginBottom = 36, marginLeft = 36, marginRight = 36;
};

struct FontDef {
    QString family = QStringLiteral("DejaVu Sans");
    double size = 10;
    bool bold = false;
    bool italic = false;

    bool operator==(const FontDef&) const = default;
};

struct SubreportLink {
    FieldRef mainField;      // in the containing report
    FieldRef subreportField; // in the subreport
};

// Formulas that format an object or hide it, record by record; empty where none is given.
struct ConditionalFormat {
    QString color;      // gives a colour (Color(...)) or null for the object's own
    QString background; // the same, for the fill behind the object
    QString bold;       // each of these gives true or false, or null for the object's own
    QString italic;
    QString suppress; // true hides the object
};

struct ObjectDef {
    enum class Type { Text, DatabaseField, SpecialField, Summary, Line, Box, Subreport, Picture };

    Type type = Type::Text;
    QString name;
    double x = 0, y = 0, width = 0, height = 0;
    FontDef font;
    QString align = QStringLiteral("left"); // left, center, right
    QString text;                           // Text
    FieldRef field;                         // DatabaseField, Summary, Picture showing a field's bytes
    QString heading;                        // DatabaseField: the column heading of grid exports
    QString format;                         // DatabaseField, Summary, SpecialField: number or date format
    QString special;  // SpecialField: pageNumber, totalPages, pageNofM, printDate, printTime, recordNumber
    QString function; // Summary: sum, count, average, minimum, maximum
    bool canGrow = false;       // objects that show text: grows downwards to show all of it
    double lineWidth = 1;       // Line, Box
    QString subreportName;      // Subreport
    QList<SubreportLink> links; // Subreport
    QString pictureFile;        // Picture: a file as written, relative to the report's folder; else `field`
    QString fit = QStringLiteral("keepProportions"); // Picture: keepProportions, stretch, crop
    QRgb color = qRgb(0, 0, 0);                      // text, line or box outline
    QRgb background = 0;                             // none while its alpha is 0
    ConditionalFormat conditions;
    qint64 line = 0; // in the report file, for messages
};

struct SectionDef {
    enum class Kind { ReportHeader, PageHeader, GroupHeader, Details, GroupFooter, ReportFooter, PageFooter };

    Kind kind = Kind::Details;
    int group = 0; // GroupHeader, GroupFooter: the group's number, from 1
    double height = 0;
    bool keepTogether = false;
    bool newPageAfter = false;
    bool suppress = false;
    QString suppressFormula; // true hides the section for that record
    qint64 line = 0;
    QList<ObjectDef> objects;
};

// One allowed value of a parameter, with the text people choose it by.
struct AllowedValue {
    QString value; // the value text, as a batch run gives it
    QString label; // empty: the value itself is shown
};

// A value the report asks for before it reads its records (docs/report-format.md).
struct ParameterDef {
    enum class Type { Text, Number, Currency, Boolean, Date, DateTime };
    enum class Shape { Single, Range, Several };

    QString name;
    QString prompt;
    Type type = Type::Text;
    Shape shape = Shape::Single;
    bool required = false;
    // Value texts as written; relative dates stay relative until a run evaluates them. A range's
    // default is one text "from..to".
    QStringList defaults;
    QList<AllowedValue> allowed;
    QString minimum, maximum; // value texts; empty for no limit
};

// The records of an earlier run, kept in the file, with the parameter values they were read with.
struct SavedData {
    QDateTime savedAt;
    QList<FieldRef> columns;
    QList<QMetaType::Type> types;
    QList<QList<QVariant>> rows;
    // Parameter name, then its values as data text (a range: from, then to).
    QList<std::pair<QString, QStringList>> parameterValues;
};

struct SubreportDef;

struct ReportDefinition {
    int formatVersion = CurrentFormatVersion;
    Summary summary;
    QList<ParameterDef> parameters; // the main report's; subreports read them by name
    QList<TableDef> tables;
    QList<LinkDef> links;
    QString selectionFormula;
    QList<FormulaFieldDef> formulas;
    QList<SortDef> sorts;
    QList<GroupDef> groups;
    PageSetup page;
    QList<SectionDef> sections;
    std::vector<SubreportDef> subreports;
    std::optional<SavedData> savedData;
};

struct SubreportDef {
    QString name;
    ReportDefinition definition;
};

// Whether a group or sort is on a formula field, which the database cannot order by.
inline bool ordersByFormulaField(const ReportDefinition& report) {
    for (const GroupDef& group : report.groups)
        if (group.field.isFormula())
            return true;
    for (const SortDef& sort : report.sorts)
        if (sort.field.isFormula())
            return true;
    return false;
}

} // namespace qr::reportrt
