/*
 * Converts and orders the QVariant values a formula works on, raising a formula error at the given
 * position when a value is of the wrong kind. Each converter checks the variant's type before
 * converting; the local kindName words the messages. compare adds null handling to order. order
 * picks a rule by the pair of kinds: numbers and booleans numerically, texts as strings, dates as
 * date-times, and text against a date by the date's ISO text.
 */
#include "reportrt/formula/FormulaValues.h"

#include "reportrt/common/FieldText.h"
#include "reportrt/formula/FormulaError.h"

namespace qr::reportrt::formula {

namespace {

// isNumber is tried before Bool; any type not matched falls back to Qt's own type name.
QString kindName(const QVariant& value) {
    if (value.isNull())
        return QStringLiteral("null");
    if (isNumber(value))
        return QStringLiteral("a number");
    if (isText(value))
        return QStringLiteral("text");
    if (isDateOrTime(value))
        return QStringLiteral("a date");
    if (value.typeId() == QMetaType::Bool)
        return QStringLiteral("a boolean");
    return QString::fromLatin1(value.typeName());
}

// Marked noreturn because the converters below end with this call and have no return after it.
[[noreturn]] void raiseWrongKind(const QVariant& value, const char* wanted, int position) {
    raiseFormulaError(position,
                      QStringLiteral("expected %1, found %2").arg(QLatin1String(wanted), kindName(value)));
}

// Needs only operator<. For example, 2 against 5 gives -1 and 5 against 5 gives 0; a NaN on either
// side gives 0.
template <typename T> int threeWay(const T& a, const T& b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

bool isNumeric(const QVariant& value) {
    return isNumber(value) || value.typeId() == QMetaType::Bool;
}

// Doubles and 64-bit integers, what databases hand over most, are read directly: Qt's general
// conversion costs more than the rest of an arithmetic step.
double numberIn(const QVariant& value) {
    // constData is cast only in the case whose typeId fixes the stored type.
    switch (value.typeId()) {
    case QMetaType::Double:
        return *static_cast<const double*>(value.constData());
    case QMetaType::LongLong:
        return static_cast<double>(*static_cast<const qlonglong*>(value.constData()));
    default:
        return value.toDouble();
    }
}

} // namespace

bool isText(const QVariant& value) {
    return value.typeId() == QMetaType::QString || value.typeId() == QMetaType::QByteArray;
}

bool isDateOrTime(const QVariant& value) {
    return value.typeId() == QMetaType::QDate || value.typeId() == QMetaType::QDateTime;
}

// Booleans are accepted: true gives 1.0 and false 0.0.
double toNumber(const QVariant& value, int position) {
    if (isNumeric(value))
        return numberIn(value);
    raiseWrongKind(value, "a number", position);
}

QString toText(const QVariant& value, int position) {
    if (isText(value))
        return value.toString();
    raiseWrongKind(value, "text", position);
}

// A Bool is read as it is, any number is true when non-zero (0.5 is true), and text such as "true"
// is refused.
bool toBool(const QVariant& value, int position) {
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    if (isNumber(value))
        return numberIn(value) != 0;
    raiseWrongKind(value, "a boolean", position);
}

// A plain date becomes its start of day. Text is trimmed and tried first as an ISO date, then as
// an ISO date-time with every space turned into 'T', so "yyyy-MM-dd hh:mm:ss" also parses.
QDateTime toDateTime(const QVariant& value, int position) {
    if (value.typeId() == QMetaType::QDate)
        return value.toDate().startOfDay();
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime();
    if (isText(value)) {
        const QString text = value.toString().trimmed();
        const QDate date = QDate::fromString(text, Qt::ISODate);
        if (date.isValid())
            return date.startOfDay();
        const QDateTime moment = QDateTime::fromString(QString(text).replace(' ', 'T'), Qt::ISODate);
        if (moment.isValid())
            return moment;
        raiseFormulaError(position, QStringLiteral("\"%1\" is not a date").arg(text));
    }
    raiseWrongKind(value, "a date", position);
}

QString isoText(const QVariant& dateOrTime) {
    return fieldText(dateOrTime);
}

std::optional<int> compare(const QVariant& left, const QVariant& right, int position) {
    if (left.isNull() || right.isNull())
        return std::nullopt;
    return order(left, right, position);
}

// The order of tests matters: the numeric pair comes first, so a boolean against a number compares
// as 0 or 1. Two dates go through toDateTime, so a date compares with a date-time as its start of
// day.
int order(const QVariant& left, const QVariant& right, int position) {
    if (isNumeric(left) && isNumeric(right))
        return threeWay(numberIn(left), numberIn(right));
    if (isText(left) && isText(right))
        return threeWay(left.toString(), right.toString());
    if (isDateOrTime(left) && isDateOrTime(right))
        return threeWay(toDateTime(left, position), toDateTime(right, position));
    if (isText(left) && isDateOrTime(right))
        return threeWay(left.toString(), isoText(right));
    if (isDateOrTime(left) && isText(right))
        return threeWay(isoText(left), right.toString());
    raiseFormulaError(position,
                      QStringLiteral("cannot compare %1 with %2").arg(kindName(left), kindName(right)));
}

} // namespace qr::reportrt::formula
