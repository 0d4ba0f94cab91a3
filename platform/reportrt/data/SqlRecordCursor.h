#pragma once

#include "reportrt/data/DataConnection.h"
#include "reportrt/data/FormulaSql.h"
#include "reportrt/definition/RecordCursor.h"

#include <QSqlDriver>

#include <memory>

namespace qr::reportrt {

// How a burst reads records: sorted by the key before anything else, nulls first so that a null key
// is met before any other; with `shareInDatabase` (a numeric key) only the keys whose whole value
// modulo `shareCount` is `shareIndex`, and null keys.
struct RecordSplit {
    FieldRef key;
    int shareIndex = 0;
    int shareCount = 1;
    bool shareInDatabase = false;
};

// The one SELECT that reads the given fields of a report: its tables joined by its links, filtered
// by the formula where all of it translates (else `filter` is left empty), sorted by its sort
// fields. Every name is quoted by quotedIdentifier; values are bound parameters.
QString buildRecordQuery(const ReportDefinition& report, const QList<FieldRef>& fields,
                         const QSqlDriver& driver, const Formula& formula = {},
                         std::optional<SqlFilter>* filter = nullptr, const RecordSplit* split = nullptr);

enum class FilterPlacement { InDatabaseWherePossible, PerRecord };

// The records of a report the formula selects, streamed from its database. Throws qr::Error 20534
// when the database refuses the query, 20515 when the formula cannot be evaluated.
std::unique_ptr<RecordCursor>
openSqlRecords(std::shared_ptr<DataConnection> connection, const ReportDefinition& report,
               const QList<FieldRef>& fields, Formula formula,
               FilterPlacement placement = FilterPlacement::InDatabaseWherePossible,
               const RecordSplit* split = nullptr);

} // namespace qr::reportrt
