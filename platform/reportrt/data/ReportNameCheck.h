#pragma once

#include "reportrt/data/DataConnection.h"
#include "reportrt/formula/Formula.h"
#include "reportrt/formula/FormulaTypeCheck.h"

namespace qr::reportrt {

// Checks the names a query will use against the report and its source before any SQL is run. The
// fields, and the report's links, groups and sorts, must name a table of the report and, where the
// source describes that table, one of its columns, and so must the formula's fields (qr::Error
// 20534, naming the formula's position); the formula's comparisons must join values of kinds that
// can be compared (qr::Error 20515).
// What a field names in the report and its source: its column's kind (unknown where the source
// does not describe the table), or why it names nothing.
struct FieldLookup {
    QString problem;
    ValueKind kind = ValueKind::Unknown;
};
FieldLookup lookUpField(DataConnection& connection, const ReportDefinition& report, const FieldRef& field);

void checkReportNames(DataConnection& connection, const ReportDefinition& report,
                      const QList<FieldRef>& fields, const Formula& formula);

} // namespace qr::reportrt
