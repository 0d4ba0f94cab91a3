#pragma once

#include "reportrt/definition/ReportDefinition.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>

// Parameter values from their texts, checked against their definitions (docs/report-format.md).
// Every refusal is qr::Error BadParameterValue, one line naming the parameter and what it expects.
namespace qr::reportrt {

// The values one parameter holds for a run: none, one, several, or a range's two ends.
using ParameterValue = QVariantList;

// The values given as texts: one text for a single value, "from..to" for a range, one text per
// value for several. Relative dates are taken at `now`.
ParameterValue parameterValue(const ParameterDef& parameter, const QStringList& texts, const QDateTime& now);

// The parameter's default at `now`; empty where it has none.
ParameterValue defaultValue(const ParameterDef& parameter, const QDateTime& now);

// The refusal for a required parameter left without a value.
[[noreturn]] void refuseMissingValue(const ParameterDef& parameter);

// What the parameter takes, in words: "a date range written FROM..TO (...)".
QString expectedValue(const ParameterDef& parameter);

// A relative date form ("yesterday", "startOfLastMonth", "today-7"), evaluated on `today`; nothing
// when the text is not one. `end` tells whether the form names the end of a period.
struct RelativeDate {
    QDate date;
    bool end = false;
};
std::optional<RelativeDate> relativeDate(const QString& text, const QDate& today);

// The value texts a batch run would give for these values (saved data keeps them so).
QStringList parameterTexts(const ParameterDef& parameter, const ParameterValue& value);

// The values as a report shows them under `format`: a range "from to to", several joined by ", ",
// an allowed value by its label.
QString parameterDisplayText(const ParameterDef& parameter, const ParameterValue& value,
                             const QString& format);

// Matches {?Name} in a text object; the name is its first capture.
const QRegularExpression& parameterReference();

// The definition of that name, compared without regard to letter case; null when there is none.
const ParameterDef* findParameter(const QList<ParameterDef>& parameters, const QString& name);

// The file's word for a type ("dateTime").
QString parameterTypeName(ParameterDef::Type type);

} // namespace qr::reportrt
