#include "reportrt/formula/ReportFormulaCheck.h"

#include "reportrt/definition/ParameterValues.h"
#include "reportrt/formula/FormulaFields.h"
#include "reportrt/formula/FormulaTypeCheck.h"

namespace qr::reportrt {

namespace {

void checkBody(const ReportDefinition& body, const FormulaParameters& parameters, const QString& fileName) {
    const FormulaFields fields(body.formulas, parameters, fileName);
    for (const FormulaFieldDef& definition : body.formulas)
        checkFormulaTypes(*fields.find(definition.name), [](int) { return ValueKind::Unknown; });
    for (const SubreportDef& subreport : body.subreports)
        checkBody(subreport.definition, parameters, fileName);
}

} // namespace

void checkReportFormulas(const ReportDefinition& report, const QString& fileName) {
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
