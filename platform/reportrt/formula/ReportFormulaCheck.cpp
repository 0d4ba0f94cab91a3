/*
 * Checks every formatting formula of a report definition and of its subreports when the report is
 * opened, with parameters standing for values of any kind. checkReportFormulas builds a parameter
 * lookup from the definition and hands it to checkBody. checkBody builds the body's formula
 * fields, visits each formatting formula that forEachFormattingFormula finds, then recurses into
 * the subreports with the same lookup.
 */
#include "reportrt/formula/ReportFormulaCheck.h"

#include "reportrt/definition/ParameterValues.h"
#include "reportrt/formula/FormulaError.h"
#include "reportrt/formula/FormulaFields.h"
#include "reportrt/formula/FormulaTypeCheck.h"

#include <tuple>

namespace qr::reportrt {

namespace {

void checkFormatting(const FormattingFormula& formatting, const FormulaParameters& parameters,
                     const FormulaFields& fields) {
    Formula formula = Formula::parse(formatting.text, parameters, formatting.name);
    // Every field kind is given as Unknown, so only literals, operators and calls can fail the
    // type check.
    const ValueKind kind = checkFormulaTypes(formula, [](int) { return ValueKind::Unknown; });
    // Unknown always fits; otherwise a colour formula must give Color and a true-or-false formula
    // must not. For example, a colour formula giving a number fails.
    const bool fits = kind == ValueKind::Unknown || (kind == ValueKind::Color) == formatting.givesColor;
    // The error is raised at position 1 of the formula.
    if (!fits)
        raiseFormulaError(formatting.name,
                          {1, formatting.givesColor
                                  ? QStringLiteral("expected a colour, such as Color(\"red\")")
                                  : QStringLiteral("expected true or false")});
    // Inlining names the first formula field the body does not have.
    std::ignore = std::move(formula).inlined(fields.lookup());
}

void checkBody(const ReportDefinition& body, const FormulaParameters& parameters, const QString& fileName) {
    // Each body, subreports included, builds formula fields from its own formulas, so a formatting
    // formula is checked against those of its own body only.
    const FormulaFields fields(body.formulas, parameters, fileName);
    forEachFormattingFormula(
        body, [&](const FormattingFormula& formatting) { checkFormatting(formatting, parameters, fields); });
    // Subreports get the main report's parameter lookup.
    for (const SubreportDef& subreport : body.subreports)
        checkBody(subreport.definition, parameters, fileName);
}

} // namespace

QString formattingFormulaName(const char* attribute, qint64 line) {
    return QStringLiteral("%1 (line %2)").arg(QLatin1String(attribute)).arg(line);
}

void forEachFormattingFormula(const ReportDefinition& body,
                              const std::function<void(const FormattingFormula&)>& visit) {
    // Empty text means the attribute holds no formula, and visit is not called.
    const auto given = [&](const QString& text, const char* attribute, qint64 line, bool givesColor) {
        if (!text.isEmpty())
            visit({text, formattingFormulaName(attribute, line), givesColor});
    };
    for (const SectionDef& section : body.sections) {
        given(section.suppressFormula, "suppressFormula", section.line, false);
        for (const ObjectDef& object : section.objects) {
            const ConditionalFormat& format = object.conditions;
            given(format.color, "colorFormula", object.line, true);
            given(format.background, "backgroundFormula", object.line, true);
            given(format.bold, "boldFormula", object.line, false);
            given(format.italic, "italicFormula", object.line, false);
            given(format.suppress, "suppressFormula", object.line, false);
        }
    }
}

void checkReportFormulas(const ReportDefinition& report, const QString& fileName) {
    // Each known parameter gets null values, two for a range and one otherwise, so formulas parse
    // with the right shape but no value. An unknown name gives no value.
    const auto parameters = [&](const QString& name) -> std::optional<FormulaParameter> {
        const ParameterDef* parameter = findParameter(report.parameters, name);
        if (!parameter)
            return std::nullopt;
        return FormulaParameter{parameter->shape,
                                QVariantList(parameter->shape == ParameterDef::Shape::Range ? 2 : 1)};
    };
    checkBody(report, parameters, fileName);
}

} // namespace qr::reportrt
