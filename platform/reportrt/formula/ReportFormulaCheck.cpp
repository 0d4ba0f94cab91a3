#include "reportrt/formula/ReportFormulaCheck.h"

#include "reportrt/definition/ParameterValues.h"
#include "reportrt/formula/FormulaFields.h"

namespace qr::reportrt {

namespace {

void checkBody(const ReportDefinition& body, const FormulaParameters& parameters, const QString& fileName) {
    FormulaFields(body.formulas, parameters, fileName);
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
