#pragma once

#include "reportrt/definition/ReportDefinition.h"

namespace qr::reportrt {

// Reads every formula field of the report and its subreports as the report is opened, so that a
// formula that cannot be read, whose types can never agree, or that uses itself is refused before
// any run (qr::Error 20515 or 20525 naming the field and its line). Parameters have no values
// yet: they stand for a value of any kind.
void checkReportFormulas(const ReportDefinition& report, const QString& fileName);

} // namespace qr::reportrt
