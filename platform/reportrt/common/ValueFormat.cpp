#include "reportrt/common/ValueFormat.h"

#include "reportrt/common/FieldText.h"

#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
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

// `number` (not negative) rounded to `decimals` as a whole count of its last decimal, where scaling
// by a power of ten settles it: the product is an integer below 2^53, and further from a half than
// its own rounding error, so the rounding goes the way the exact number's would.
std::optional<std::uint64_t> scaledDigits(double number, int decimals) {
    constexpr double Powers[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
    constexpr double Exact = 9007199254740992.0; // 2^53
    if (decimals >= static_cast<int>(std::size(Powers)))
        return std::nullopt;
    const double scaled = number * Powers[decimals];
    if (!(scaled < Exact))
        return std::nullopt;
    const double whole = std::floor(scaled);
    const double fromHalf = scaled - whole - 0.5;
    if (std::abs(fromHalf) <= std::max(scaled, 1.0) * 0x1p-50)
        return std::nullopt;
    return static_cast<std::uint64_t>(whole) + (fromHalf > 0 ? 1 : 0);
}

// Writes the digits of `number` (not negative) rounded to `decimals` at `out`; returns their end.
char* writeFixed(double number, int decimals, char* out, char* end) {
    if (const std::optional<std::uint64_t> scaled = scaledDigits(number, decimals)) {
        char text[32];
        auto length = std::to_chars(text, text + sizeof text, *scaled).ptr - text;
        if (length <= decimals) { // a digit before the point: 5 hundredths are 0.05
            const auto zeros = decimals + 1 - length;
            std::memmove(text + zeros, text, static_cast<std::size_t>(length));
            std::fill(text, text + zeros, '0');
            length += zeros;
        }
        const char* point = text + length - decimals;
        out = std::copy(static_cast<const char*>(text), point, out);
        if (decimals > 0) {
            *out++ = '.';
            out = std::copy(point, static_cast<const char*>(text) + length, out);
        }
        return out;
    }
    if (!isHalfway(number, decimals))
        return std::to_chars(out, end, number, std::chars_format::fixed, decimals).ptr;
    // An exact half, which to_chars would round to even: its digits end in a 5 one place further,
    // and rounding away from zero adds one where that 5 is dropped. Room is left for a carry.
    char* last = std::to_chars(out + 1, end, number, std::chars_format::fixed, decimals + 1).ptr - 1;
    char* digitsEnd = decimals == 0 ? last - 1 : last; // without the 5, and the point before it
    char* digit = digitsEnd - 1;
    for (; digit > out; --digit) {
        if (*digit == '.')
            continue;
        if (*digit != '9') {
            ++*digit;
            break;
        }
        *digit = '0';
    }
    if (digit == out) { // carried past the first digit
        *out = '1';
        return digitsEnd;
    }
    std::memmove(out, out + 1, static_cast<std::size_t>(digitsEnd - out - 1));
    return digitsEnd - 1;
}

// The digits of `number` (not negative) rounded to `decimals`, with a comma between thousands when
// grouping: as the C locale writes them, halves away from zero, without its cost on every value.
QString fixedDigits(double number, int decimals, bool grouping) {
    // Kept from value to value: a report formats one on every record.
    thread_local std::string digits, grouped;
    digits.resize(std::numeric_limits<double>::max_exponent10 + 4 + static_cast<std::size_t>(decimals));
    const char* end = writeFixed(number, decimals, digits.data(), digits.data() + digits.size());
    if (!grouping || !std::isfinite(number))
        return QString::fromLatin1(digits.data(), end - digits.data());
    const char* point = std::find(static_cast<const char*>(digits.data()), end, '.');
    grouped.resize(digits.size() + digits.size() / 3);
    char* out = grouped.data();
    for (const char* digit = digits.data(); digit < end; ++digit) {
        if (digit > digits.data() && digit < point && (point - digit) % 3 == 0)
            *out++ = ',';
        *out++ = *digit;
    }
    return QString::fromLatin1(grouped.data(), out - grouped.data());
}

QString formatNumber(double number, const NumberPattern& pattern) {
    if (pattern.percent)
        number *= 100;
    const QString digits = fixedDigits(std::abs(number), pattern.decimals, pattern.grouping);
    const bool negative =
        number < 0 && std::any_of(digits.begin(), digits.end(), [](QChar c) { return c >= '1' && c <= '9'; });
    if (!negative && pattern.prefix.isEmpty() && pattern.suffix.isEmpty())
        return digits;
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
