#pragma once

#include "reportrt/definition/ReportDefinition.h"

#include <functional>

namespace qr::reportrt {

// Reads every formula field and formatting formula of the report and its subreports as the report
// is opened, so that a formula that cannot be read, whose types can never agree, that uses itself
// or a formula field the body does not have, or that formats with a value of the wrong kind (a
// colour formula giving text) is refused before any run (qr::Error 20515 or 20525 naming the
// formula and its line). Parameters have no values yet: they stand for a value of any kind.
void checkReportFormulas(const ReportDefinition& report, const QString& fileName);

// How messages name a formatting formula: its attribute and line ("colorFormula (line 12)").
QString formattingFormulaName(const char* attribute, qint64 line);

// A formatting formula of a report body: its text, how messages name it, and whether it gives a
// colour (else true or false).
struct FormattingFormula {
    const QString& text;
    QString name;
    bool givesColor;
};
// Calls `visit` for each formatting formula the body's sections and objects give.
void forEachFormattingFormula(const ReportDefinition& body,
                              const std::function<void(const FormattingFormula&)>& visit);

} // namespace qr::reportrt
