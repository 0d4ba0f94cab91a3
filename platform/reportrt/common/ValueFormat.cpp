#include "reportrt/common/ValueFormat.h"

#include "reportrt/common/FieldText.h"

#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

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

bool readsAsNumberFormat(const QString& format) {
    static const QRegularExpression quoted(QStringLiteral("'[^']*'"));
    static const QRegularExpression dateLetter(QStringLiteral("[dMyHhms]"));
    const QString unquoted = QString(format).remove(quoted);
    return (unquoted.contains('#') || unquoted.contains('0')) && !unquoted.contains(dateLetter);
}

// A format as read once: whether it is a number format, and its pattern if so.
struct ReadFormat {
    bool number = false;
    NumberPattern pattern;
};

// A report shows few formats, each on every record: each is read once per thread.
const ReadFormat& readFormat(const QString& format) {
    constexpr qsizetype Kept = 256; // formats built from data could be endless
    thread_local QHash<QString, ReadFormat> read;
    auto found = read.constFind(format);
    if (found == read.cend()) {
        if (read.size() >= Kept)
            read.clear();
        const bool number = readsAsNumberFormat(format);
        found = read.insert(format, {number, number ? parseNumberPattern(format) : NumberPattern{}});
    }
    return *found;
}

// Whether `number` (not negative) lies exactly halfway between two numbers of `decimals` decimals:
// then its double times 2^(decimals + 1) is an odd integer.
bool isHalfway(double number, int decimals) {
    const double scaled = std::ldexp(number, decimals + 1);
    return std::isfinite(scaled) && scaled == std::floor(scaled) && std::fmod(scaled, 2) == 1;
}

// The digits of `number` (not negative) rounded to `decimals`, with a comma between thousands when
// grouping: as the C locale writes them, halves away from zero, without its cost on every value.
QString fixedDigits(double number, int decimals, bool grouping) {
    if (isHalfway(number, decimals)) // to_chars rounds an exact half to even
        number = std::nextafter(number, std::numeric_limits<double>::infinity());
    std::string digits(std::numeric_limits<double>::max_exponent10 + 3 + static_cast<std::size_t>(decimals),
                       '\0');
    const auto written = std::to_chars(digits.data(), digits.data() + digits.size(), number,
                                       std::chars_format::fixed, decimals);
    digits.resize(static_cast<std::size_t>(written.ptr - digits.data()));
    if (grouping && std::isfinite(number)) {
        const std::size_t point = std::min(digits.find('.'), digits.size());
        for (std::size_t at = point; at > 3; at -= 3)
            digits.insert(at - 3, 1, ',');
    }
    return QString::fromLatin1(digits.data(), static_cast<qsizetype>(digits.size()));
}

QString formatNumber(double number, const NumberPattern& pattern) {
    if (pattern.percent)
        number *= 100;
    const QString digits = fixedDigits(std::abs(number), pattern.decimals, pattern.grouping);
    const bool negative =
        number < 0 && std::any_of(digits.begin(), digits.end(), [](QChar c) { return c >= '1' && c <= '9'; });
    return (negative ? QStringLiteral("-") : QString()) + pattern.prefix + digits + pattern.suffix;
}

} // namespace

bool isNumberFormat(const QString& format) {
    return readFormat(format).number;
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
    if (const ReadFormat& read = readFormat(format); read.number) {
        bool ok = false;
        const double number = value.toDouble(&ok);
        return ok && value.typeId() != QMetaType::QDate && value.typeId() != QMetaType::QDateTime
                   ? formatNumber(number, read.pattern)
                   : fieldText(value);
    }
    const QDateTime dateTime = dateTimeValue(value);
    return dateTime.isValid() ? QLocale::c().toString(dateTime, format) : fieldText(value);
}

} // namespace qr::reportrt
