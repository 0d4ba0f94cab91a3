/*
 * Turns a field value into export text: null gives the empty string, dates yyyy-MM-dd, date-times
 * yyyy-MM-dd HH:mm:ss, booleans true or false, and anything else QVariant's own text.
 */
#include "reportrt/FieldText.h"

#include <QDate>
#include <QDateTime>

namespace qr::reportrt {

QString fieldText(const QVariant& value) {
    if (value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::QDate:
        return value.toDate().toString(Qt::ISODate);
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    default:
        return value.toString();
    }
}

} // namespace qr::reportrt
