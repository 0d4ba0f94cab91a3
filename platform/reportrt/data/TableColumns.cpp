#include "reportrt/data/TableColumns.h"

#include <QSqlDriver>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

namespace qr::reportrt {

namespace {

// SQLite's own affinity rules, with dates kept apart since the runtime reads them as dates.
ValueKind kindOfDeclaredType(const QString& declared) {
    // Tests run in order, so "DATETIME" and "TIMESTAMP" become Date before any other test,
    // "VARCHAR(20)" is Text and "DECIMAL(10,2)" is Number.
    const QString type = declared.toUpper();
    if (type.contains(QLatin1String("DATE")) || type.contains(QLatin1String("TIME")))
        return ValueKind::Date;
    if (type.contains(QLatin1String("CHAR")) || type.contains(QLatin1String("CLOB")) ||
        type.contains(QLatin1String("TEXT")))
        return ValueKind::Text;
    for (const char* numeric : {"INT", "REAL", "FLOA", "DOUB", "NUM", "DEC", "BOOL"})
        if (type.contains(QLatin1String(numeric)))
            return ValueKind::Number;
    // Declared types matching none of these, such as BLOB or an empty type, stay Unknown.
    return ValueKind::Unknown;
}

ValueKind kindOfType(QMetaType type) {
    switch (type.id()) {
    case QMetaType::Bool:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Float:
    case QMetaType::Double:
        return ValueKind::Number;
    case QMetaType::QString:
        return ValueKind::Text;
    case QMetaType::QDate:
    case QMetaType::QTime:
    case QMetaType::QDateTime:
        return ValueKind::Date;
    default:
        return ValueKind::Unknown;
    }
}

QList<ColumnInfo> sqliteColumns(const QSqlDatabase& db, const QString& location) {
    // Splits at the first dot: "aux.orders" asks for table orders in schema aux; without a dot the
    // schema is main.
    const auto dot = location.indexOf('.');
    QSqlQuery query(db);
    query.prepare(QStringLiteral("SELECT name, type FROM pragma_table_info(?, ?)"));
    query.addBindValue(dot < 0 ? location : location.mid(dot + 1));
    query.addBindValue(dot < 0 ? QStringLiteral("main") : location.left(dot));
    QList<ColumnInfo> columns;
    // A failed query gives the same empty list as an unknown table.
    if (query.exec())
        while (query.next())
            columns.append({query.value(0).toString(), kindOfDeclaredType(query.value(1).toString())});
    return columns;
}

} // namespace

QList<ColumnInfo> readTableColumns(const QSqlDatabase& db, const QString& location) {
    if (db.driver()->dbmsType() == QSqlDriver::SQLite && db.driverName() == QLatin1String("QSQLITE"))
        return sqliteColumns(db, location);
    // An unknown table gives an empty record and so an empty list.
    const QSqlRecord record = db.record(location);
    QList<ColumnInfo> columns;
    for (int i = 0; i < record.count(); ++i)
        columns.append({record.fieldName(i), kindOfType(record.field(i).metaType())});
    return columns;
}

} // namespace qr::reportrt
