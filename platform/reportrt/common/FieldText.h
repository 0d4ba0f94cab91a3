#pragma once

#include <QString>
#include <QVariant>

namespace qr::reportrt {

// A field value as plain data text: empty for null, ISO 8601 for dates and times, numbers in the
// shortest form that reads back the same.
QString fieldText(const QVariant& value);

// Whether the value holds a number of any width.
bool isNumber(const QVariant& value);

} // namespace qr::reportrt
