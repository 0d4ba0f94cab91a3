#pragma once

#include "reportrt/formula/FormulaTypeCheck.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

namespace qr::reportrt {

struct ColumnInfo {
    QString name;
    ValueKind kind = ValueKind::Unknown;
};

// The columns of the table at the location (which may name its schema), as the database describes
// them; empty when it cannot say. SQLite is asked for each column's declared type, which it keeps
// as written ("DECIMAL(10,2)", "DATE"); other sources give Qt's type of the column.
QList<ColumnInfo> readTableColumns(const QSqlDatabase& db, const QString& location);

} // namespace qr::reportrt
