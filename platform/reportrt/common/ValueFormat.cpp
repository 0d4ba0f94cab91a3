#include "reportrt/common/ValueFormat.h"

#include "reportrt/common/FieldText.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>

#include <cmath>

namespace qr::reportrt {

namespace {

bool isNumberPatternChar(QChar c) {
    return c == '#' || c == '0' || c == ',' || c == '.';
}

struct NumberPattern {
    QString prefix, suffix;
    bool grouping = false;
    int decimals = 0;
    bool percent = false;
};

NumberPattern parseNumberPattern(const QString& format) {
    NumberPattern pattern;
    qsizetype first = 0;
    while (first < format.size() && !isNumberPatternChar(format[first]))
        ++first;
    qsizetype last = format.size();
    while (last > first && !isNumberPatternChar(format[last - 1]))
        --last;
    pattern.prefix = format.left(first).remove('\'');
    pattern.suffix = format.mid(last).remove('\'');
    const QString core = format.mid(first, last - first);
    const qsizetype point = core.indexOf('.');
    pattern.grouping = core.left(point < 0 ? core.size() : point).contains(',');
    pattern.decimals = point < 0 ? 0 : static_cast<int>(core.size() - point - 1);
    pattern.percent = pattern.prefix.contains('%') || pattern.suffix.contains('%');
    return pattern;
}

QString formatNumber(double number, const QString& format) {
    const NumberPattern pattern = parseNumberPattern(format);
    if (pattern.percent)
        number *= 100;
    QLocale locale = QLocale::c();
    locale.setNumberOptions(pattern.grouping ? QLocale::NumberOptions{} : QLocale::OmitGroupSeparator);
    QString digits = locale.toString(std::abs(number), 'f', pattern.decimals);
    static const QRegularExpression nonZeroDigit(QStringLiteral("[1-9]"));
    const bool negative = number < 0 && digits.contains(nonZeroDigit);
    return (negative ? QStringLiteral("-") : QString()) + pattern.prefix + digits + pattern.suffix;
}

} // namespace

bool isNumberFormat(const QString& format) {
    static const QRegularExpression quoted(QStringLiteral("'[^']*'"));
    static const QRegularExpression dateLetter(QStringLiteral("[dMyHhms]"));
    const QString unquoted = QString(format).remove(quoted);
    return (unquoted.contains('#') || unquoted.contains('0')) && !unquoted.contains(dateLetter);
}

QDateTime dateTimeValue(const QVariant& value, bool* hasTime) {
    if (hasTime)
        *hasTime = false;
    switch (value.typeId()) {
    case QMetaType::QDate:
        return value.toDate().startOfDay();
    case QMetaType::QDateTime:
        if (hasTime)
            *hasTime = true;
        return value.toDateTime();
    case QMetaType::QString: {
        const QString text = value.toString();
        if (text.size() == 10) {
            const QDate date = QDate::fromString(text, Qt::ISODate);
            return date.isValid() ? date.startOfDay() : QDateTime();
        }
        if (text.size() < 16 || text.size() > 19)
            return {};
        const QDateTime dateTime = QDateTime::fromString(text, Qt::ISODate);
        if (hasTime)
            *hasTime = dateTime.isValid();
        return dateTime;
    }
    default:
        return {};
    }
}

QString formatValue(const QVariant& value, const QString& format) {
    if (value.isNull() || format.isEmpty())
        return fieldText(value);
    if (isNumberFormat(format)) {
        bool ok = false;
        const double number = value.toDouble(&ok);
        return ok && value.typeId() != QMetaType::QDate && value.typeId() != QMetaType::QDateTime
                   ? formatNumber(number, format)
                   : fieldText(value);
    }
    const QDateTime dateTime = dateTimeValue(value);
    return dateTime.isValid() ? QLocale::c().toString(dateTime, format) : fieldText(value);
}

} // namespace qr::reportrt
