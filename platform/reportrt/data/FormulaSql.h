#pragma once

#include "reportrt/formula/Formula.h"

#include <QSqlDriver>
#include <QString>
#include <QVariantList>

#include <functional>
#include <optional>

namespace qr::reportrt {

// A selection formula as an SQL condition; every value travels as a bound "?" parameter.
struct SqlFilter {
    QString condition;
    QVariantList parameters;
};

// What the database does the same way as the formula evaluator.
struct SqlDialect {
    bool datesAsText;        // SQLite keeps dates as ISO text and compares them as text
    bool orderTextAsFormula; // text ordering is by character code, as in the evaluator
};

SqlDialect sqlDialectOf(const QSqlDriver& driver);

// The formula as an SQL condition, or nothing when part of it would not give exactly the records
// the evaluator gives (docs/selection-formula.md lists what translates). `column` gives a field's
// quoted column.
std::optional<SqlFilter> translateToSql(const Formula& formula,
                                        const std::function<QString(const FieldRef&)>& column,
                                        const SqlDialect& dialect);

} // namespace qr::reportrt
