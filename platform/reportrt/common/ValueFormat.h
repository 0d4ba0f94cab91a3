#pragma once

#include <QString>
#include <QVariant>

namespace qr::reportrt {

// A value as a report shows it. A number format is a pattern such as "#,##0.00", "0.0%" or
// "$#,##0": optional text around a core of '#', '0', ',' and '.' (',' groups thousands, the
// digits after '.' give the decimals, '%' multiplies by 100); text in single quotes is literal. Any other
// format is a date format in Qt's notation ("dd.MM.yyyy HH:mm"), applied to dates, times and texts in ISO
// 8601 form. Without a format, or where the format does not fit the value, the plain data text is shown.
QString formatValue(const QVariant& value, const QString& format);

bool isNumberFormat(const QString& format);

// A date or date and time held by the value, typed or as ISO 8601 text; invalid otherwise.
QDateTime dateTimeValue(const QVariant& value, bool* hasTime = nullptr);

} // namespace qr::reportrt
