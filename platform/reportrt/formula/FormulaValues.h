#pragma once

#include "reportrt/common/FieldText.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <optional>

// How formula values convert and compare. Dates kept as text (as SQLite keeps them) compare with
// date values by their ISO text, so that a filter gives the same records in SQL as in memory.
namespace qr::reportrt::formula {

using reportrt::isNumber;
bool isText(const QVariant& value);
bool isDateOrTime(const QVariant& value);

// Each throws qr::Error 20515 at `position` when the value is not of the kind asked for.
double toNumber(const QVariant& value, int position);
QString toText(const QVariant& value, int position);
bool toBool(const QVariant& value, int position);
// A date, date-time or ISO text.
QDateTime toDateTime(const QVariant& value, int position);

// Less than zero, zero or more; no value when either side is null.
std::optional<int> compare(const QVariant& left, const QVariant& right, int position);
// The same for two values known not to be null.
int order(const QVariant& left, const QVariant& right, int position);

// The ISO text of a date ("yyyy-MM-dd") or date-time ("yyyy-MM-dd hh:mm:ss").
QString isoText(const QVariant& dateOrTime);

} // namespace qr::reportrt::formula
