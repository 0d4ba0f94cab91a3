/*
 * Parses a report file's XML into a ReportDefinition, refusing unknown elements and attributes,
 * values outside their choices and dangling names with ReportLoadFailed, the file name and a line.
 * A Reader walks the document with one QXmlStreamReader: forEachChild hands each child element to
 * its handler, and each read method takes its element's attributes through attribute(), which
 * records them as known. refuseOtherAttributes, readText or skipRest then checks the rest and
 * moves on. Subreports are read by the same readReportBody, nested inside the main body. Each body
 * swaps in its own lists of placed subreports and formula references and checks them when it ends,
 * while parameter names in text objects are checked once after the whole document.
 */
#include "reportrt/definition/ReportFileReader.h"

#include "api/ReportErrors.h"
#include "reportrt/common/RuntimeSource.h"
#include "reportrt/common/XmlValue.h"
#include "reportrt/definition/ParameterValues.h"

#include <QColor>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QXmlStreamReader>

#include <algorithm>
#include <functional>
#include <map>
#include <utility>
#include <vector>

namespace qr::reportrt {

namespace {

using Kind = SectionDef::Kind;

// readReportDefinition makes one Reader per document, as a temporary; its fields carry state
// across the nested reads of that one document.
class Reader {
  public:
    Reader(const QByteArray& text, const QString& fileName) : xml_(text), fileName_(fileName) {}

    ReportDefinition readDocument() {
        if (!xml_.readNextStartElement())
            fail(xml_.hasError() ? xml_.errorString() : QStringLiteral("the file holds no report"));
        if (xml_.name() != QLatin1String("report"))
            fail(QStringLiteral("not a report file: it starts with <%1>").arg(xml_.name()));
        // An absent formatVersion reads as -1 and is refused as invalid; with CurrentFormatVersion
        // 1, formatVersion="2" is refused as newer.
        const int version = attributeInt("formatVersion", -1);
        if (version < 1)
            fail(QStringLiteral("the report has no valid formatVersion"));
        if (version > CurrentFormatVersion)
            fail(QStringLiteral(
                     "the report was written by a newer format version (%1; this runtime reads up to %2)")
                     .arg(version)
                     .arg(CurrentFormatVersion));
        ReportDefinition report = readReportBody();
        report.formatVersion = version;
        // Checked only after the whole body is read, since <parameters> may come after the text
        // objects that name them. Names found in subreport text are checked against the main
        // report's parameters, and findParameter ignores case, so {?region} finds a parameter
        // Region.
        for (const auto& [line, name] : textParameterNames_)
            if (!findParameter(report.parameters, name))
                failAt(line, QStringLiteral("the report has no parameter {?%1}").arg(name));
        return report;
    }

  private:
    // fail and failAt never return, so the code after each check runs only on input that passed
    // it.
    [[noreturn]] void fail(const QString& reason) { failAt(xml_.lineNumber(), reason); }

    [[noreturn]] void failAt(qint64 line, const QString& reason) {
        raise(runtime::errors::ReportLoadFailed,
              QStringLiteral("cannot load report \"%1\", line %2: %3").arg(fileName_).arg(line).arg(reason));
    }

    QString attribute(const char* name, const QString& fallback = {}) {
        // Recorded even when the attribute is absent. Every attribute() call for an element must
        // therefore come before that element's refuseOtherAttributes, which clears the set.
        knownAttributes_.insert(QLatin1String(name));
        const auto value = xml_.attributes().value(QLatin1String(name));
        return value.isNull() ? fallback : value.toString();
    }

    double attributeNumber(const char* name, double fallback) {
        const QString text = attribute(name);
        if (text.isEmpty())
            return fallback;
        bool ok = false;
        const double value = text.toDouble(&ok);
        if (!ok)
            fail(QStringLiteral("attribute %1=\"%2\" is not a number").arg(QLatin1String(name), text));
        return value;
    }

    int attributeInt(const char* name, int fallback) {
        const QString text = attribute(name);
        if (text.isEmpty())
            return fallback;
        bool ok = false;
        // Used for formatVersion, databaseType and a section's group, where a fractional text such
        // as "1.5" is refused.
        const int value = text.toInt(&ok);
        if (!ok)
            fail(QStringLiteral("attribute %1=\"%2\" is not a whole number").arg(QLatin1String(name), text));
        return value;
    }

    bool attributeBool(const char* name) {
        // Only the exact words pass: an absent attribute reads as false, and "True" or "1" is
        // refused.
        const QString text = attribute(name, QStringLiteral("false"));
        if (text != QLatin1String("true") && text != QLatin1String("false"))
            fail(QStringLiteral("attribute %1=\"%2\" is not true or false").arg(QLatin1String(name), text));
        return text == QLatin1String("true");
    }

    template <typename Value>
    Value attributeChoice(const char* name, const std::map<QString, Value>& choices,
                          const QString& fallback) {
        // Where the fallback is "" and no choice has that key, the attribute is in effect
        // required. The std::map is sorted, so the message lists known values in order;
        // kind="list" on a parameter names "range, several, single".
        const QString text = attribute(name, fallback);
        const auto found = choices.find(text);
        if (found == choices.end()) {
            QStringList known;
            for (const auto& choice : choices)
                known.append(choice.first);
            fail(QStringLiteral("attribute %1=\"%2\" is not one of the known values (%3)")
                     .arg(QLatin1String(name), text, known.join(QStringLiteral(", "))));
        }
        return found->second;
    }

    FieldRef fieldRef(const QString& text) {
        // "{Orders.Total}" loses its braces and splits at its first dot into table "Orders" and
        // column "Total", while "a.b.c" gives table "a" and column "b.c". "@Net" is a formula
        // field and is noted with its line so that readReportBody can check Net is declared.
        const QString trimmed = text.trimmed();
        QString inner = trimmed;
        if (inner.startsWith('{') && inner.endsWith('}'))
            inner = inner.mid(1, inner.size() - 2);
        if (inner.startsWith('@')) {
            const QString name = inner.mid(1);
            if (!isName(name))
                fail(QStringLiteral("\"%1\" is not a formula field written @Name").arg(text));
            formulaReferences_->push_back({name, xml_.lineNumber()});
            return FieldRef::formulaField(name);
        }
        const auto dot = inner.indexOf('.');
        // No dot (-1), a leading dot (0) or a trailing dot leaves one side empty and is refused.
        if (dot <= 0 || dot == inner.size() - 1)
            fail(QStringLiteral("\"%1\" is not a field written Table.Field").arg(text));
        return {inner.left(dot), inner.mid(dot + 1)};
    }

    // A colour's name ("red", the SVG names) or "#rrggbb".
    QRgb attributeColor(const char* name, QRgb fallback) {
        const QString text = attribute(name);
        if (text.isEmpty())
            return fallback;
        const QColor color = QColor::fromString(text);
        if (!color.isValid())
            fail(QStringLiteral("attribute %1=\"%2\" is not a colour: a name such as red, or #rrggbb")
                     .arg(QLatin1String(name), text));
        // rgba() keeps the alpha, and "#rrggbb" is opaque, so a given background shows, whereas
        // the default background of 0 has alpha 0 and shows none.
        return color.rgba();
    }

    FieldRef attributeField(const char* name) {
        // Absent and empty are both refused, so every field attribute read through here is
        // required.
        const QString text = attribute(name);
        if (text.isEmpty())
            fail(QStringLiteral("<%1> needs a %2 attribute").arg(xml_.name(), QLatin1String(name)));
        return fieldRef(text);
    }

    // Called once an element's attributes are read: a misspelt attribute would otherwise be lost
    // without a word.
    void refuseOtherAttributes() {
        // Compares each attribute present against the names attribute() has asked for since the
        // last clear, so a misspelt one such as "heigth" is refused.
        for (const QXmlStreamAttribute& attribute : xml_.attributes())
            if (!knownAttributes_.contains(attribute.qualifiedName().toString()))
                fail(QStringLiteral("<%1> has no attribute %2").arg(xml_.name(), attribute.qualifiedName()));
        // Cleared so that the next element starts with no known names.
        knownAttributes_.clear();
    }

    void skipRest() {
        refuseOtherAttributes();
        // Whatever the element holds is passed over unread, so it is used only for elements whose
        // content the format does not define.
        xml_.skipCurrentElement();
    }

    // Calls the handler for each child element; an element without a handler is an error.
    void forEachChild(const std::map<QString, std::function<void()>>& handlers) {
        refuseOtherAttributes();
        // readNextStartElement returns false at the end tag of the current element, so the loop
        // reads exactly this element's children, nested handlers included.
        while (xml_.readNextStartElement()) {
            const auto handler = handlers.find(xml_.name().toString());
            if (handler == handlers.end())
                fail(QStringLiteral("unexpected element <%1>").arg(xml_.name()));
            handler->second();
        }
        // A parse error also ends the loop, so it is checked here; otherwise malformed XML would
        // read as the element simply ending.
        if (xml_.hasError())
            fail(xml_.errorString());
    }

    QString readText() {
        refuseOtherAttributes();
        // readElementText, with Qt's default behaviour, makes a child element inside the text a
        // reader error, which the next check reports.
        const QString text = xml_.readElementText();
        if (xml_.hasError())
            fail(xml_.errorString());
        return text;
    }

    static bool isName(const QString& text) {
        // Built once and shared by every call; "Net_2" and "_x" pass, "2Net" and "Net-2" do not.
        static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
        return identifier.match(text).hasMatch();
    }

    ReportDefinition readReportBody() {
        ReportDefinition report;
        std::vector<NameAtLine> placed;
        // The enclosing body's lists are set aside while this body fills its own, so that a
        // subreport's placed objects and formula names are checked against the subreport alone.
        NamesAtLines* const outer = std::exchange(placedSubreports_, &placed);
        std::vector<NameAtLine> formulaReferences;
        NamesAtLines* const outerReferences = std::exchange(formulaReferences_, &formulaReferences);
        forEachChild({
            {"summary", [&] { report.summary = readSummary(); }},
            {"parameters",
             [&] {
                 // A subreport body is read while subreportDepth_ is above zero, which is how its
                 // <parameters> is told apart from the main report's.
                 if (subreportDepth_ > 0)
                     fail(QStringLiteral("a subreport has no parameters of its own: it reads its main "
                                         "report's by name"));
                 forEachChild({{"parameter", [&] { report.parameters.append(readParameter(report)); }}});
             }},
            {"tables",
             [&] {
                 forEachChild({{"table", [&] { report.tables.append(readTable()); }}});
             }},
            {"links",
             [&] {
                 forEachChild({{"link", [&] { report.links.append(readLink()); }}});
             }},
            {"selectionFormula", [&] { report.selectionFormula = readText(); }},
            {"formulas",
             [&] {
                 forEachChild({{"formula", [&] { report.formulas.append(readFormulaField(report)); }}});
             }},
            {"sort",
             [&] {
                 forEachChild({{"field", [&] { report.sorts.append(readSort()); }}});
             }},
            {"groups",
             [&] {
                 forEachChild({{"group", [&] { report.groups.append(readGroup()); }}});
             }},
            {"page", [&] { report.page = readPage(); }},
            {"sections",
             [&] {
                 forEachChild({{"section", [&] { report.sections.append(readSection()); }}});
             }},
            {"subreports",
             [&] {
                 forEachChild({{"subreport", [&] { report.subreports.push_back(readSubreport()); }}});
             }},
            {"savedData", [&] { report.savedData = readSavedData(); }},
        });
        // Restored before the checks, so that the enclosing body keeps collecting into its own
        // lists once this one returns.
        placedSubreports_ = outer;
        formulaReferences_ = outerReferences;
        // Each formula reference must be declared in the same body: a subreport that names @Net
        // needs its own formula Net, even when the main report has one. Names compare with letter
        // case.
        for (const NameAtLine& reference : formulaReferences)
            if (std::none_of(report.formulas.begin(), report.formulas.end(),
                             [&](const FormulaFieldDef& formula) { return formula.name == reference.name; }))
                failAt(reference.line,
                       QStringLiteral("the report has no formula field @%1").arg(reference.name));
        // A subreport object shows a subreport of the body that places it; the layout and the logon
        // look it up there and nowhere else.
        for (const NameAtLine& object : placed)
            if (std::none_of(report.subreports.begin(), report.subreports.end(),
                             [&](const SubreportDef& declared) { return declared.name == object.name; }))
                failAt(object.line, QStringLiteral("the subreport \"%1\" is placed here but not declared in "
                                                   "the <subreports> of the same report or subreport")
                                        .arg(object.name));
        return report;
    }

    Summary readSummary() {
        Summary summary;
        forEachChild({
            {"title", [&] { summary.title = readText(); }},
            {"subject", [&] { summary.subject = readText(); }},
            {"author", [&] { summary.author = readText(); }},
            {"comments", [&] { summary.comments = readText(); }},
            {"template", [&] { summary.templateName = readText(); }},
        });
        return summary;
    }

    ParameterDef readParameter(const ReportDefinition& report) {
        using Type = ParameterDef::Type;
        using Shape = ParameterDef::Shape;
        ParameterDef parameter;
        parameter.name = attribute("name");
        if (!isName(parameter.name))
            fail(QStringLiteral("parameter name \"%1\" is not a name of letters, digits and \"_\" that "
                                "starts with a letter")
                     .arg(parameter.name));
        // findParameter ignores case, so "Region" and "region" count as the same name.
        if (findParameter(report.parameters, parameter.name))
            fail(QStringLiteral("a second parameter named \"%1\"").arg(parameter.name));
        // Built from parameterTypeName, so the words the file uses are those that function gives;
        // "type" has no fallback and must be given.
        std::map<QString, Type> types;
        for (const Type type :
             {Type::Text, Type::Number, Type::Currency, Type::Boolean, Type::Date, Type::DateTime})
            types.emplace(parameterTypeName(type), type);
        parameter.type = attributeChoice<Type>("type", types, "");
        parameter.shape = attributeChoice<Shape>(
            "kind", {{"single", Shape::Single}, {"range", Shape::Range}, {"several", Shape::Several}},
            "single");
        // A parameter without a prompt is prompted for by its name.
        parameter.prompt = attribute("prompt", parameter.name);
        parameter.required = attributeBool("required");
        parameter.minimum = attribute("min");
        parameter.maximum = attribute("max");
        // Each value is checked for its type as it is read, so that a refusal names its own line.
        const QDateTime now = QDateTime::currentDateTime();
        // Each text is checked on a definition holding only name, type and shape, so that limits,
        // allowed values and required do not take part in a check of its type alone. One `now`
        // serves every check, so relative dates are all taken at the same instant.
        const auto checkType = [&](const QString& text, Shape shape, const char* what) {
            ParameterDef typeOnly;
            typeOnly.name = parameter.name;
            typeOnly.type = parameter.type;
            typeOnly.shape = shape;
            try {
                parameterValue(typeOnly, {text}, now);
            } catch (const Error& error) {
                fail(QLatin1String(what) + QString::fromStdString(error.description()));
            }
        };
        // Limits are checked as single values even for a range parameter, where each end is
        // compared against them.
        for (const QString* limit : {&parameter.minimum, &parameter.maximum})
            if (!limit->isEmpty())
                checkType(*limit, Shape::Single, "the limit of ");
        forEachChild({
            {"value",
             [&] {
                 const QString label = attribute("label");
                 const QString value = readText();
                 checkType(value, Shape::Single, "");
                 parameter.allowed.append({value, label});
             }},
            {"default",
             [&] {
                 // Single and Range take one <default>, and Several may take many; a range's
                 // default is one text "from..to", so it is checked with the range shape.
                 if (parameter.shape != Shape::Several && !parameter.defaults.isEmpty())
                     fail(QStringLiteral("parameter \"%1\" takes one <default>").arg(parameter.name));
                 parameter.defaults.append(readText());
                 checkType(parameter.defaults.last(),
                           parameter.shape == Shape::Range ? Shape::Range : Shape::Single, "the default of ");
             }},
        });
        try {
            // The finished definition is given to defaultValue, with limits and allowed values in
            // place, so that a refusal of the default as a whole stops the load here rather than
            // at a run.
            defaultValue(parameter, now);
        } catch (const Error& error) {
            fail(QStringLiteral("the default of %1").arg(QString::fromStdString(error.description())));
        }
        return parameter;
    }

    FormulaFieldDef readFormulaField(const ReportDefinition& report) {
        FormulaFieldDef formula;
        // Taken before readText moves the reader past the element, so messages about the formula
        // point to its start tag.
        formula.line = xml_.lineNumber();
        formula.name = attribute("name");
        if (!isName(formula.name))
            fail(QStringLiteral("formula field name \"%1\" is not a name of letters, digits and \"_\" that "
                                "starts with a letter")
                     .arg(formula.name));
        // Unlike parameter names, formula names clash only with the same letter case.
        if (std::any_of(report.formulas.begin(), report.formulas.end(),
                        [&](const FormulaFieldDef& other) { return other.name == formula.name; }))
            fail(QStringLiteral("a second formula field named \"%1\"").arg(formula.name));
        formula.text = readText();
        return formula;
    }

    TableDef readTable() {
        TableDef table;
        table.name = attribute("name");
        if (table.name.isEmpty())
            fail(QStringLiteral("<table> needs a name attribute"));
        // Without a location, the table is looked up in its database by the name the report uses;
        // without a dllName, it is read through "sqlite".
        table.location = attribute("location", table.name);
        table.subLocation = attribute("subLocation");
        table.dllName = attribute("dllName", QStringLiteral("sqlite"));
        table.descriptiveName = attribute("descriptiveName");
        table.logOnServerName = attribute("logOnServerName");
        table.logOnDatabaseName = attribute("logOnDatabaseName");
        table.logOnUserId = attribute("logOnUserID");
        table.sessionUserId = attribute("sessionUserID");
        table.connectBufferString = attribute("connectBufferString");
        table.databaseType = attributeInt("databaseType", 0);
        skipRest();
        return table;
    }

    LinkDef readLink() {
        LinkDef link;
        // Both ends are required, and a formula field as either end is checked against the body's
        // formulas like any other reference.
        link.from = attributeField("from");
        link.to = attributeField("to");
        link.join = attributeChoice<LinkDef::Join>(
            "join", {{"inner", LinkDef::Join::Inner}, {"leftOuter", LinkDef::Join::LeftOuter}}, "inner");
        skipRest();
        return link;
    }

    bool readDescending() {
        return attributeChoice<bool>("order", {{"ascending", false}, {"descending", true}}, "ascending");
    }

    SortDef readSort() {
        // A braced initializer list is evaluated left to right, so when both are wrong the field
        // error is reported before the order error.
        SortDef sort{attributeField("name"), readDescending()};
        skipRest();
        return sort;
    }

    GroupDef readGroup() {
        GroupDef group{attributeField("field"), readDescending(), attributeBool("keepTogether"),
                       attributeBool("newPageAfter")};
        skipRest();
        return group;
    }

    PageSetup readPage() {
        PageSetup page;
        // Only the five listed papers are accepted, and margins left out keep PageSetup's 36
        // points (half an inch).
        page.paper = attributeChoice<QString>(
            "paper", {{"A4", "A4"}, {"A3", "A3"}, {"A5", "A5"}, {"Letter", "Letter"}, {"Legal", "Legal"}},
            "A4");
        page.landscape =
            attributeChoice<bool>("orientation", {{"portrait", false}, {"landscape", true}}, "portrait");
        page.marginTop = attributeNumber("marginTop", page.marginTop);
        page.marginBottom = attributeNumber("marginBottom", page.marginBottom);
        page.marginLeft = attributeNumber("marginLeft", page.marginLeft);
        page.marginRight = attributeNumber("marginRight", page.marginRight);
        skipRest();
        return page;
    }

    SectionDef readSection() {
        SectionDef section;
        section.kind = attributeChoice<Kind>("kind",
                                             {{"reportHeader", Kind::ReportHeader},
                                              {"pageHeader", Kind::PageHeader},
                                              {"groupHeader", Kind::GroupHeader},
                                              {"details", Kind::Details},
                                              {"groupFooter", Kind::GroupFooter},
                                              {"reportFooter", Kind::ReportFooter},
                                              {"pageFooter", Kind::PageFooter}},
                                             "");
        // Read for every kind, but required from 1 upwards only for group headers and footers.
        section.group = attributeInt("group", 0);
        if ((section.kind == Kind::GroupHeader || section.kind == Kind::GroupFooter) && section.group < 1)
            fail(QStringLiteral("a group section needs group=\"N\", counting from 1"));
        section.height = attributeNumber("height", 0);
        section.keepTogether = attributeBool("keepTogether");
        section.newPageAfter = attributeBool("newPageAfter");
        section.suppress = attributeBool("suppress");
        section.suppressFormula = attribute("suppressFormula");
        // Taken while the reader is still on the section's start tag, before its children are
        // read.
        section.line = xml_.lineNumber();
        using Type = ObjectDef::Type;
        // Each entry of the table below gets its own handler that reads one object of that type
        // into this section.
        const auto object = [&](Type type) {
            return [this, &section, type] { section.objects.append(readObject(type)); };
        };
        forEachChild({
            {"text", object(Type::Text)},
            {"field", object(Type::DatabaseField)},
            {"special", object(Type::SpecialField)},
            {"summary", object(Type::Summary)},
            {"line", object(Type::Line)},
            {"box", object(Type::Box)},
            {"subreport", object(Type::Subreport)},
            {"picture", object(Type::Picture)},
        });
        return section;
    }

    // The common attributes are read for every type before the switch, so a <line> accepts font or
    // format and a <text> accepts lineWidth without a refusal.
    ObjectDef readObject(ObjectDef::Type type) {
        using Type = ObjectDef::Type;
        ObjectDef object;
        object.type = type;
        object.name = attribute("name");
        object.x = attributeNumber("x", 0);
        object.y = attributeNumber("y", 0);
        object.width = attributeNumber("width", 0);
        object.height = attributeNumber("height", 0);
        object.font.family = attribute("font", object.font.family);
        object.font.size = attributeNumber("size", object.font.size);
        object.font.bold = attributeBool("bold");
        object.font.italic = attributeBool("italic");
        object.align = attributeChoice<QString>(
            "align", {{"left", "left"}, {"center", "center"}, {"right", "right"}}, "left");
        object.format = attribute("format");
        object.lineWidth = attributeNumber("lineWidth", object.lineWidth);
        object.canGrow = attributeBool("canGrow");
        // Taken here, on the start tag, before readText or forEachChild moves the reader on.
        object.line = xml_.lineNumber();
        object.color = attributeColor("color", object.color);
        object.background = attributeColor("background", object.background);
        // In the field order of ConditionalFormat: colour, background, bold, italic, then
        // suppress.
        object.conditions = {attribute("colorFormula"), attribute("backgroundFormula"),
                             attribute("boldFormula"), attribute("italicFormula"),
                             attribute("suppressFormula")};
        switch (type) {
        case Type::Text:
            object.text = readText();
            for (const QRegularExpressionMatch& match : parameterReference().globalMatch(object.text))
                textParameterNames_.emplace_back(xml_.lineNumber(), match.captured(1));
            // readText has already consumed the element up to its end tag, so skipRest must not
            // run; it would skip the element after this one.
            return object;
        case Type::DatabaseField:
            object.field = attributeField("source");
            // Grid exports head the column with the field's column unless heading is given: source
            // "Orders.Total" gives "Total".
            object.heading = attribute("heading", object.field.column);
            break;
        case Type::SpecialField:
            object.special = attributeChoice<QString>("kind",
                                                      {{"pageNumber", "pageNumber"},
                                                       {"totalPages", "totalPages"},
                                                       {"pageNofM", "pageNofM"},
                                                       {"printDate", "printDate"},
                                                       {"printTime", "printTime"},
                                                       {"recordNumber", "recordNumber"}},
                                                      "");
            break;
        case Type::Summary:
            object.function = attributeChoice<QString>("function",
                                                       {{"sum", "sum"},
                                                        {"count", "count"},
                                                        {"average", "average"},
                                                        {"minimum", "minimum"},
                                                        {"maximum", "maximum"}},
                                                       "");
            object.field = attributeField("source");
            break;
        case Type::Subreport:
            object.subreportName = attribute("name");
            if (object.subreportName.isEmpty())
                fail(QStringLiteral("<subreport> needs a name attribute"));
            // Checked against this body's <subreports> when readReportBody ends, since the
            // declaration may come after the section.
            placedSubreports_->push_back({object.subreportName, xml_.lineNumber()});
            forEachChild(
                {{"link", [&] {
                      object.links.append({attributeField("field"), attributeField("subreportField")});
                      skipRest();
                  }}});
            // forEachChild has consumed the element through its end tag, so skipRest is left out
            // for the same reason as for text.
            return object;
        case Type::Picture:
            readPicture(object);
            break;
        case Type::Line:
        case Type::Box:
            break;
        }
        skipRest();
        return object;
    }

    // A picture shows a file or the bytes of a field, never both.
    void readPicture(ObjectDef& object) {
        object.pictureFile = attribute("file");
        const QString source = attribute("source");
        // Equal emptiness means both were given or neither was; either way the picture is refused.
        if (object.pictureFile.isEmpty() == source.isEmpty())
            fail(QStringLiteral("<picture> needs either a file or a source attribute"));
        if (!source.isEmpty())
            object.field = fieldRef(source);
        object.fit = attributeChoice<QString>(
            "fit", {{"keepProportions", "keepProportions"}, {"stretch", "stretch"}, {"crop", "crop"}},
            object.fit);
    }

    SubreportDef readSubreport() {
        SubreportDef subreport;
        // Read before the depth check, so a missing name is reported even at the cap.
        subreport.name = attribute("name");
        if (subreport.name.isEmpty())
            fail(QStringLiteral("<subreport> needs a name attribute"));
        // Subreports are the one thing a report nests; a cap keeps any file from exhausting the stack.
        if (++subreportDepth_ > MaxSubreportDepth)
            fail(QStringLiteral("subreports are nested more than %1 deep").arg(MaxSubreportDepth));
        // Counted before this call and back down after, so the count is the nesting of the body
        // being read; with MaxSubreportDepth 2, a third level down is refused.
        subreport.definition = readReportBody();
        --subreportDepth_;
        return subreport;
    }

    SavedData readSavedData() {
        SavedData saved;
        // An absent or non-ISO savedAt yields an invalid QDateTime and is refused.
        saved.savedAt = QDateTime::fromString(attribute("savedAt"), Qt::ISODate);
        if (!saved.savedAt.isValid())
            fail(QStringLiteral("<savedData> needs savedAt as an ISO date and time"));
        forEachChild({
            {"column",
             [&] {
                 // readSavedRow takes each value's type from `types` by position, so every column
                 // must be known before the first row.
                 if (!saved.rows.isEmpty())
                     fail(QStringLiteral("<column> must come before the first <row>"));
                 saved.columns.append(attributeField("name"));
                 // A column without a type holds text.
                 saved.types.append(attributeChoice<QMetaType::Type>("type",
                                                                     {{"integer", QMetaType::LongLong},
                                                                      {"number", QMetaType::Double},
                                                                      {"text", QMetaType::QString},
                                                                      {"date", QMetaType::QDate},
                                                                      {"dateTime", QMetaType::QDateTime},
                                                                      {"boolean", QMetaType::Bool},
                                                                      {"bytes", QMetaType::QByteArray}},
                                                                     "text"));
                 skipRest();
             }},
            {"row", [&] { saved.rows.append(readSavedRow(saved)); }},
            {"parameterValue",
             [&] {
                 // The name is stored as written; it is not checked against the report's
                 // parameters here.
                 std::pair<QString, QStringList> value{attribute("name"), {}};
                 forEachChild({{"v", [&] { value.second.append(readValueText()); }}});
                 saved.parameterValues.append(std::move(value));
             }},
        });
        return saved;
    }

    // The bytes of a <v>, plain or base64; none for a null value.
    std::optional<QByteArray> readValueBytes() {
        // readXmlValueBytes decodes it; here it is only checked.
        attributeChoice<bool>("encoding", {{"", false}, {"base64", true}}, "");
        // Only the spelling is checked here; the null flag itself takes effect through
        // readXmlValueBytes.
        attributeBool("null");
        refuseOtherAttributes();
        std::optional<QByteArray> bytes = readXmlValueBytes(xml_, [this](const QString& why) { fail(why); });
        if (xml_.hasError())
            fail(xml_.errorString());
        return bytes;
    }

    QString readValueText() {
        const std::optional<QByteArray> bytes = readValueBytes();
        // A null value reads as a null QString.
        return bytes ? QString::fromUtf8(*bytes) : QString();
    }

    QList<QVariant> readSavedRow(const SavedData& saved) {
        QList<QVariant> row;
        forEachChild({{"v", [&] {
                           // Checked before `types` is indexed by the row's current size, which
                           // stays below the column count here.
                           if (row.size() == saved.columns.size())
                               fail(QStringLiteral("the row has more values than there are columns"));
                           const QMetaType type(saved.types[row.size()]);
                           const std::optional<QByteArray> bytes = readValueBytes();
                           if (!bytes) {
                               // A null keeps its column's type, so later code sees an invalid
                               // integer or date rather than an untyped value.
                               row.append(QVariant(type));
                               return;
                           }
                           // Bytes columns keep their bytes as they are and are not read as UTF-8.
                           if (type.id() == QMetaType::QByteArray) {
                               row.append(*bytes);
                               return;
                           }
                           const QString text = QString::fromUtf8(*bytes);
                           QVariant value(text);
                           // The text is converted to the column's type by QVariant::convert: "42"
                           // in an integer column becomes 42, and a text that cannot convert is
                           // refused.
                           if (!value.convert(type))
                               fail(QStringLiteral("\"%1\" is not a value of its column's type").arg(text));
                           row.append(value);
                       }}});
        // Together with the check on each <v>, a row must hold exactly one value per column.
        if (row.size() != saved.columns.size())
            fail(QStringLiteral("the row has fewer values than there are columns"));
        return row;
    }

    struct NameAtLine {
        QString name;
        qint64 line;
    };
    using NamesAtLines = std::vector<NameAtLine>;

    QXmlStreamReader xml_;
    QString fileName_;
    QSet<QString> knownAttributes_;
    // Raised and lowered by readSubreport; above zero while a subreport body is read.
    int subreportDepth_ = 0;
    // Parameters named in text objects, by line: checked once the main report's are all known.
    std::vector<std::pair<qint64, QString>> textParameterNames_;
    // The subreport objects of the body being read.
    NamesAtLines* placedSubreports_ = nullptr;
    // The formula fields its objects, sorts and groups name, which it must declare.
    NamesAtLines* formulaReferences_ = nullptr;
};

} // namespace

ReportDefinition readReportDefinition(const QByteArray& text, const QString& fileName) {
    // `fileName` is used only in messages.
    return Reader(text, fileName).readDocument();
}

QByteArray readReportFileText(const QString& path) {
    // Every failure to get the text is reported as ReportLoadFailed with the path and a reason.
    const auto refuse = [&](const QString& why) {
        raise(runtime::errors::ReportLoadFailed,
              QStringLiteral("cannot open report \"%1\": %2").arg(path, why));
    };
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        refuse(file.errorString());
    // Read one byte past the limit, so that a pipe or a growing file is caught as well.
    QByteArray text = file.read(MaxReportFileBytes + 1);
    // A file of exactly MaxReportFileBytes bytes passes, one more is refused; the limit is shown
    // in whole MB by integer division.
    if (text.size() > MaxReportFileBytes)
        refuse(QStringLiteral("the file is larger than %1 MB, the most a report file may be")
                   .arg(MaxReportFileBytes / (1024 * 1024)));
    // A read error can also leave `text` short without going over the limit, so the device's error
    // is checked after the read.
    if (file.error() != QFileDevice::NoError)
        refuse(file.errorString());
    return text;
}

ReportDefinition readReportFile(const QString& path) {
    // The path doubles as the file name in every message.
    return readReportDefinition(readReportFileText(path), path);
}

} // namespace qr::reportrt
