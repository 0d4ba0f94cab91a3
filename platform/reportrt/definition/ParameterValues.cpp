/*
 * Turns a report parameter's text into typed values and back. typedValue reads one text by the
 * parameter's type, with relativeDate resolving words such as today-7 or startOfLastMonth;
 * checkedValue adds the allowed-value and limit checks; parameterValue applies the shape: one
 * value, several values or a FROM..TO range. Every refusal raises BadParameterValue through
 * refuse, naming the parameter and quoting at most 60 characters of the value. parameterTexts
 * gives back texts that parameterValue reads again, and parameterDisplayText gives the text shown
 * to a reader.
 */
#include "reportrt/definition/ParameterValues.h"

#include "api/ReportErrors.h"
#include "reportrt/common/FieldText.h"
#include "reportrt/common/RuntimeSource.h"
#include "reportrt/common/ValueFormat.h"

#include <QLocale>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace qr::reportrt {

namespace {

using Type = ParameterDef::Type;
using Shape = ParameterDef::Shape;

const QString RangeSeparator = QStringLiteral("..");
// A refusal quotes at most this much of a value, so that a huge value gives a short line.
constexpr int ShownValueLength = 60;
constexpr int ShownAllowedValues = 10;
// Several values go to the database as one bound value each; every database takes this many.
constexpr qsizetype MaxSeveralValues = 10000;

// A 70-character value is shown as its first 60 characters followed by "...", all in quotes.
QString shown(const QString& text) {
    return '"' +
           (text.size() > ShownValueLength ? text.left(ShownValueLength) + QStringLiteral("...") : text) +
           '"';
}

// Never returns; the message reads: parameter "name" followed by `what`.
[[noreturn]] void refuse(const ParameterDef& parameter, const QString& what) {
    raise(runtime::errors::BadParameterValue,
          QStringLiteral("parameter \"%1\" %2").arg(parameter.name, what));
}

QString typeWords(Type type) {
    switch (type) {
    case Type::Text:
        return QStringLiteral("text");
    case Type::Number:
        return QStringLiteral("a number");
    case Type::Currency:
        return QStringLiteral("an amount");
    case Type::Boolean:
        return QStringLiteral("true or false");
    case Type::Date:
        return QStringLiteral(
            "a date yyyy-mm-dd or a relative date (today, yesterday, startOfLastMonth, today-7, ...)");
    case Type::DateTime:
        return QStringLiteral("a date and time yyyy-mm-ddThh:mm:ss, a date, or a relative date (today, "
                              "startOfLastMonth, ...)");
    }
    return {};
}

// Qt reads the date at the start of a longer text too; only a date alone is one.
QDate isoDate(const QString& text) {
    // A date followed by more text is refused rather than read as its first ten characters.
    return text.size() == 10 ? QDate::fromString(text, Qt::ISODate) : QDate();
}

QDate startOfQuarter(const QDate& day) {
    // Month 5 gives (4 / 3) * 3 + 1 = 4, so the quarter starts on the first of April.
    return QDate(day.year(), (day.month() - 1) / 3 * 3 + 1, 1);
}

struct Period {
    const char* name;
    QDate (*start)(const QDate& today); // of the period this one, or the last, holds
    QDate (*next)(const QDate& start);  // the start of the following period
};

// Week periods start on Monday, since QDate counts Monday as day 1.
constexpr Period periods[] = {
    {"Week", [](const QDate& d) { return d.addDays(1 - d.dayOfWeek()); },
     [](const QDate& s) { return s.addDays(7); }},
    {"Month", [](const QDate& d) { return QDate(d.year(), d.month(), 1); },
     [](const QDate& s) { return s.addMonths(1); }},
    {"Quarter", startOfQuarter, [](const QDate& s) { return s.addMonths(3); }},
    {"Year", [](const QDate& d) { return QDate(d.year(), 1, 1); },
     [](const QDate& s) { return s.addYears(1); }},
};

// Text keeps its spaces; every other type is read from the trimmed text. Numbers use the C locale,
// so "1.5" is read and "1,5" is refused, and an infinite or NaN result is refused.
QVariant typedValue(const ParameterDef& parameter, const QString& text, const QDateTime& now) {
    const QString trimmed = text.trimmed();
    bool ok = false;
    switch (parameter.type) {
    case Type::Text:
        return text;
    case Type::Number:
    case Type::Currency: {
        const double number = QLocale::c().toDouble(trimmed, &ok);
        if (ok && std::isfinite(number))
            return number;
        break;
    }
    case Type::Boolean:
        if (trimmed.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return true;
        if (trimmed.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            return false;
        break;
    case Type::Date:
        // Relative words are tried before an ISO date.
        if (const auto relative = relativeDate(trimmed, now.date()))
            return relative->date;
        if (const QDate date = isoDate(trimmed); date.isValid())
            return date;
        break;
    case Type::DateTime:
        if (const auto relative = relativeDate(trimmed, now.date()))
            return QDateTime(relative->date, relative->end ? QTime(23, 59, 59) : QTime(0, 0));
        if (const QDate date = isoDate(trimmed); date.isValid())
            return QDateTime(date, QTime(0, 0));
        // Sixteen characters or more may be a date and time, with a space allowed in place of the
        // T, as in "yyyy-mm-dd hh:mm".
        if (trimmed.size() >= 16) {
            QString iso = trimmed;
            iso.replace(' ', 'T');
            if (const QDateTime moment = QDateTime::fromString(iso, Qt::ISODate); moment.isValid())
                return moment;
        }
        break;
    }
    // Reached when no case returned; Text always returns before this.
    refuse(parameter, QStringLiteral("expects %1, not %2").arg(typeWords(parameter.type), shown(text)));
}

int compareValues(const QVariant& a, const QVariant& b) {
    const QPartialOrdering order = QVariant::compare(a, b);
    // Unordered and equivalent both give 0, so values that cannot be compared pass the limit
    // checks.
    return order == QPartialOrdering::Less ? -1 : (order == QPartialOrdering::Greater ? 1 : 0);
}

QString allowedList(const ParameterDef& parameter) {
    QStringList items;
    for (const AllowedValue& allowed : parameter.allowed) {
        // At most ten values are listed, then "...".
        if (items.size() == ShownAllowedValues) {
            items.append(QStringLiteral("..."));
            break;
        }
        items.append(allowed.label.isEmpty() ? allowed.value
                                             : QStringLiteral("%1 (%2)").arg(allowed.value, allowed.label));
    }
    return items.join(QStringLiteral(", "));
}

QString limitsText(const ParameterDef& parameter) {
    if (!parameter.minimum.isEmpty() && !parameter.maximum.isEmpty())
        return QStringLiteral(" from %1 to %2").arg(parameter.minimum, parameter.maximum);
    if (!parameter.minimum.isEmpty())
        return QStringLiteral(" from %1").arg(parameter.minimum);
    if (!parameter.maximum.isEmpty())
        return QStringLiteral(" up to %1").arg(parameter.maximum);
    return {};
}

// The allowed values as data text, so that "5" and "5.0" are one number.
QSet<QString> allowedTexts(const ParameterDef& parameter, const QDateTime& now) {
    QSet<QString> texts;
    texts.reserve(parameter.allowed.size());
    for (const AllowedValue& allowed : parameter.allowed)
        texts.insert(fieldText(typedValue(parameter, allowed.value, now)));
    return texts;
}

// One value, checked against the allowed list and the limits.
QVariant checkedValue(const ParameterDef& parameter, const QString& text, const QDateTime& now,
                      const QSet<QString>& allowed) {
    const QVariant value = typedValue(parameter, text, now);
    if (!parameter.allowed.isEmpty()) {
        // The value is compared as data text, so "5.0" passes when "5" is allowed.
        if (!allowed.contains(fieldText(value)))
            refuse(parameter,
                   QStringLiteral("expects one of %1, not %2").arg(allowedList(parameter), shown(text)));
    }
    // Limits are read each time with the same `now`, so a relative limit such as today is met.
    const bool belowMinimum = !parameter.minimum.isEmpty() &&
                              compareValues(value, typedValue(parameter, parameter.minimum, now)) < 0;
    const bool aboveMaximum = !parameter.maximum.isEmpty() &&
                              compareValues(value, typedValue(parameter, parameter.maximum, now)) > 0;
    if (belowMinimum || aboveMaximum)
        refuse(parameter, QStringLiteral("expects %1%2, not %3")
                              .arg(typeWords(parameter.type), limitsText(parameter), shown(text)));
    return value;
}

} // namespace

// Matching ignores case and surrounding spaces; the offset takes one to five digits, so today+30
// is read and today+123456 is not.
std::optional<RelativeDate> relativeDate(const QString& text, const QDate& today) {
    const QString word = text.trimmed().toLower();
    if (word == QLatin1String("today"))
        return RelativeDate{today};
    if (word == QLatin1String("yesterday"))
        return RelativeDate{today.addDays(-1)};
    static const QRegularExpression offset(QStringLiteral("^today([+-])(\\d{1,5})$"));
    if (const auto match = offset.match(word); match.hasMatch()) {
        const int days = match.captured(2).toInt();
        return RelativeDate{today.addDays(match.captured(1) == QLatin1String("+") ? days : -days)};
    }
    for (const Period& period : periods)
        for (const bool last : {false, true})
            for (const bool end : {false, true}) {
                const QString name =
                    QStringLiteral("%1of%2%3")
                        .arg(QLatin1String(end ? "end" : "start"), QLatin1String(last ? "last" : "this"),
                             QLatin1String(period.name))
                        .toLower();
                if (word != name)
                    continue;
                QDate start = period.start(today);
                // The day before this period's start lies in the previous period. For a day in
                // May, endOfLastQuarter starts from the first of April, steps back into the
                // quarter starting on the first of January, and ends a day before the next quarter
                // starts, on the last day of March.
                if (last)
                    start = period.start(start.addDays(-1));
                return RelativeDate{end ? period.next(start).addDays(-1) : start, end};
            }
    return std::nullopt;
}

// Gives the parameter type's name as one word, such as "number" or "dateTime".
QString parameterTypeName(ParameterDef::Type type) {
    switch (type) {
    case Type::Text:
        return QStringLiteral("text");
    case Type::Number:
        return QStringLiteral("number");
    case Type::Currency:
        return QStringLiteral("currency");
    case Type::Boolean:
        return QStringLiteral("boolean");
    case Type::Date:
        return QStringLiteral("date");
    case Type::DateTime:
        return QStringLiteral("dateTime");
    }
    return {};
}

// A range or several values describe their shape; a single value names its allowed values when it
// has any, otherwise its type and limits.
QString expectedValue(const ParameterDef& parameter) {
    switch (parameter.shape) {
    case Shape::Single:
        break;
    case Shape::Range:
        return QStringLiteral("a range written FROM..TO, each %1%2")
            .arg(typeWords(parameter.type), limitsText(parameter));
    case Shape::Several:
        return QStringLiteral("one or more values (the switch once per value), each %1%2")
            .arg(typeWords(parameter.type), limitsText(parameter));
    }
    if (!parameter.allowed.isEmpty())
        return QStringLiteral("one of %1").arg(allowedList(parameter));
    return typeWords(parameter.type) + limitsText(parameter);
}

// Single and range parameters take exactly one text; several take up to MaxSeveralValues,
// including none, which gives an empty value.
ParameterValue parameterValue(const ParameterDef& parameter, const QStringList& texts, const QDateTime& now) {
    if (parameter.shape != Shape::Several && texts.size() != 1)
        refuse(parameter, QStringLiteral("takes one value, not %1").arg(texts.size()));
    if (texts.size() > MaxSeveralValues)
        refuse(parameter,
               QStringLiteral("takes at most %1 values, not %2").arg(MaxSeveralValues).arg(texts.size()));
    // The allowed set is built once for all the texts.
    const QSet<QString> allowed = allowedTexts(parameter, now);
    ParameterValue value;
    if (parameter.shape != Shape::Range) {
        value.reserve(texts.size());
        for (const QString& text : texts)
            value.append(checkedValue(parameter, text, now, allowed));
        return value;
    }
    const QString& text = texts.first();
    // The text splits at the first "..": "1...5" gives the start 1 and the end ".5", read as 0.5.
    const qsizetype separator = text.indexOf(RangeSeparator);
    if (separator < 0)
        refuse(parameter, QStringLiteral("expects %1, not %2").arg(expectedValue(parameter), shown(text)));
    value = {checkedValue(parameter, text.left(separator), now, allowed),
             checkedValue(parameter, text.mid(separator + RangeSeparator.size()), now, allowed)};
    // A start equal to its end is kept; only a start after the end is refused.
    if (compareValues(value[0], value[1]) > 0)
        refuse(parameter, QStringLiteral("expects a range whose start does not come after its end, not %1")
                              .arg(shown(text)));
    return value;
}

ParameterValue defaultValue(const ParameterDef& parameter, const QDateTime& now) {
    // No defaults give an empty value, not a refusal.
    if (parameter.defaults.isEmpty())
        return {};
    if (parameter.shape == Shape::Several)
        return parameterValue(parameter, parameter.defaults, now);
    // A parameter not of the Several shape uses only its first default.
    return parameterValue(parameter, {parameter.defaults.first()}, now);
}

void refuseMissingValue(const ParameterDef& parameter) {
    refuse(parameter, QStringLiteral("needs a value: %1").arg(expectedValue(parameter)));
}

QStringList parameterTexts(const ParameterDef& parameter, const ParameterValue& value) {
    QStringList texts;
    for (const QVariant& item : value)
        texts.append(fieldText(item));
    // A two-value range is joined back into one FROM..TO text, which parameterValue reads again.
    if (parameter.shape == Shape::Range && texts.size() == 2)
        return {texts.join(RangeSeparator)};
    return texts;
}

QString parameterDisplayText(const ParameterDef& parameter, const ParameterValue& value,
                             const QString& format) {
    QStringList shownValues;
    for (const QVariant& item : value) {
        const QString text = fieldText(item);
        const auto allowed = std::find_if(parameter.allowed.begin(), parameter.allowed.end(),
                                          [&](const AllowedValue& a) { return a.value == text; });
        // A value with a labelled allowed entry shows its label; a currency with no format shows
        // as #,##0.00.
        if (allowed != parameter.allowed.end() && !allowed->label.isEmpty())
            shownValues.append(allowed->label);
        else if (format.isEmpty() && parameter.type == Type::Currency)
            shownValues.append(formatValue(item, QStringLiteral("#,##0.00")));
        else
            shownValues.append(formatValue(item, format));
    }
    return shownValues.join(parameter.shape == Shape::Range ? QStringLiteral(" to ") : QStringLiteral(", "));
}

const QRegularExpression& parameterReference() {
    // Matches {?name} with optional spaces inside: "{? region }" captures region.
    static const QRegularExpression reference(QStringLiteral("\\{\\?\\s*([A-Za-z_][A-Za-z0-9_]*)\\s*\\}"));
    return reference;
}

const ParameterDef* findParameter(const QList<ParameterDef>& parameters, const QString& name) {
    // Names compare without case; the first match is returned, nullptr when none.
    for (const ParameterDef& parameter : parameters)
        if (parameter.name.compare(name, Qt::CaseInsensitive) == 0)
            return &parameter;
    return nullptr;
}

} // namespace qr::reportrt
