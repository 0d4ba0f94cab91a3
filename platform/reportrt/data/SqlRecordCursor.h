#pragma once

#include "reportrt/data/DataConnection.h"
#include "reportrt/data/FormulaSql.h"
#include "reportrt/definition/RecordCursor.h"

#include <QSqlDriver>

#include <memory>

namespace qr::reportrt {

// How a burst reads records: sorted by the key before anything else, nulls first so that a null key
// is met before any other; with more than one share, only the keys of share `shareIndex` (and null
// keys) where the database can tell them: whole-number keys by their value modulo `shareCount`,
// text keys by textKeyShare. Other keys are all read.
struct RecordSplit {
    enum class Key { WholeNumber, Text, Other };

    FieldRef key;
    int shareIndex = 0;
    int shareCount = 1;
    Key kind = Key::Other;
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
