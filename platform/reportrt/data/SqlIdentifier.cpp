/*
 * Quotes report names for SQL: a name holding a NUL character is refused, each double quote inside
 * is doubled and the whole is wrapped in double quotes, and a table location is quoted one
 * dot-separated part at a time.
 */
#include "reportrt/data/SqlIdentifier.h"

#include "api/ReportErrors.h"
#include "reportrt/common/RuntimeSource.h"

#include <QStringList>

namespace qr::reportrt {

QString quotedIdentifier(const QString& name) {
    if (name.contains(QChar(0)))
        raise(runtime::errors::DatabaseError,
              QStringLiteral("the name \"%1\" holds a NUL character")
                  .arg(QString(name).replace(QChar(0), QStringLiteral("\\0"))));
    QString quoted = name;
    // For example, a"b becomes "a""b", which SQL reads back as the single name a"b.
    quoted.replace('"', QStringLiteral("\"\""));
    return '"' + quoted + '"';
}

QString quotedTableLocation(const QString& location) {
    // Every dot separates: "sales.orders" becomes "sales"."orders".
    QStringList parts = location.split('.');
    for (QString& part : parts)
        part = quotedIdentifier(part);
    return parts.join('.');
}

} // namespace qr::reportrt
