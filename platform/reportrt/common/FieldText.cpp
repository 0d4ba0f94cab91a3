/*
 * Turns field values into data text: dates and times as fixed-width ISO 8601 digits written
 * straight into char buffers, numbers as their shortest round-trip digits laid out plainly, and
 * integers and UTF-8 appended to a QByteArray. fieldText picks the form by the QVariant's type and
 * returns it as a QString, while the append functions serve callers that build byte output
 * directly.
 */
#include "reportrt/common/FieldText.h"

#include <QDate>
#include <QDateTime>
#include <QStringEncoder>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>

namespace qr::reportrt {

namespace {

// Writes exactly `width` digits, right to left, padding with leading zeros: 7 at width 2 gives
// "07". Digits beyond the width are dropped (12345 at width 4 gives "2345"), so every caller
// checks the parts' ranges before writing.
char* putDigits(char* at, int value, int width) {
    for (int i = width - 1; i >= 0; --i) {
        at[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    return at + width;
}

bool isIsoDate(const DateTimeParts& parts) {
    return parts.year >= 0 && parts.year <= 9999 && QDate::isValid(parts.year, parts.month, parts.day);
}

bool isTime(const DateTimeParts& parts) {
    return QTime::isValid(parts.hour, parts.minute, parts.second, parts.millisecond);
}

char* putDate(char* at, const DateTimeParts& parts) {
    at = putDigits(at, parts.year, 4);
    *at++ = '-';
    at = putDigits(at, parts.month, 2);
    *at++ = '-';
    return putDigits(at, parts.day, 2);
}

char* putTime(char* at, const DateTimeParts& parts) {
    at = putDigits(at, parts.hour, 2);
    *at++ = ':';
    at = putDigits(at, parts.minute, 2);
    *at++ = ':';
    return putDigits(at, parts.second, 2);
}

DateTimeParts partsOf(QDate date, QTime time = {}) {
    return {date.year(), date.month(), date.day(), time.hour(), time.minute(), time.second(), time.msec()};
}

QString latin1(const QByteArray& text) {
    return QString::fromLatin1(text);
}

// Lays the shortest digits that read back as the number out as JavaScript writes numbers: plain
// from 0.000001 up to 1e21, padded with zeros where the digits end before the decimal point;
// elsewhere in the exponent form ("1e+21", "1e-07").
template <typename Number> void appendShortestNumber(Number number, QByteArray& out) {
    // Not-a-number is caught first so its sign never shows; to_chars may write a negative one as
    // "-nan".
    if (std::isnan(number)) {
        out.append("nan");
        return;
    }
    char scientific[48];
    // The scientific form without a precision gives the shortest digits that read back exactly,
    // e.g. 12.5 as "1.25e+01". Infinities carry no 'e' and are appended as they are.
    const char* const end =
        std::to_chars(std::begin(scientific), std::end(scientific), number, std::chars_format::scientific)
            .ptr;
    const char* const e = std::find(static_cast<const char*>(scientific), end, 'e');
    int exponent = 0;
    // from_chars accepts no leading '+', so it is stepped over.
    if (e != end)
        std::from_chars(e + (e[1] == '+' ? 2 : 1), end, exponent);
    if (e == end || exponent < -6 || exponent >= 21) {
        out.append(scientific, end - scientific);
        return;
    }
    const char* mantissa = scientific;
    if (*mantissa == '-')
        out.append(*mantissa++);
    QByteArray digits(mantissa, e - mantissa);
    digits.replace(".", "");
    // Worked cases: "1.25e+01" has 2 integer digits, giving "12.5"; "2e+05" has 6, so "2" gains
    // five zeros; "1e-03" has -2, giving "0.", two zeros, then "1".
    const qsizetype integerDigits = exponent + 1;
    if (integerDigits <= 0) {
        out.append("0.");
        out.append(QByteArray(-integerDigits, '0'));
        out.append(digits);
    } else if (digits.size() <= integerDigits) {
        out.append(digits);
        out.append(QByteArray(integerDigits - digits.size(), '0'));
    } else {
        out.append(digits.first(integerDigits));
        out.append('.');
        out.append(digits.sliced(integerDigits));
    }
}

} // namespace

bool appendDateText(const DateTimeParts& parts, QByteArray& out) {
    if (!isIsoDate(parts))
        return false;
    char text[10];
    out.append(text, putDate(text, parts) - text);
    return true;
}

bool appendTimeText(const DateTimeParts& parts, QByteArray& out) {
    if (!isTime(parts))
        return false;
    // Twelve characters: "HH:mm:ss", a point, then three millisecond digits.
    char text[12];
    char* end = putTime(text, parts);
    *end++ = '.';
    end = putDigits(end, parts.millisecond, 3);
    out.append(text, end - text);
    return true;
}

bool appendDateTimeText(const DateTimeParts& parts, QByteArray& out) {
    if (!isIsoDate(parts) || !isTime(parts))
        return false;
    // Nineteen characters: the date, a space and the time, with the milliseconds left out.
    char text[19];
    char* end = putDate(text, parts);
    *end++ = ' ';
    out.append(text, putTime(end, parts) - text);
    return true;
}

void appendInteger(qint64 number, QByteArray& out) {
    // 24 characters hold any qint64: at most 19 digits and a sign.
    char digits[24];
    const auto end = std::to_chars(std::begin(digits), std::end(digits), number).ptr;
    out.append(digits, end - digits);
}

void appendNumber(double number, QByteArray& out) {
    appendShortestNumber(number, out);
}

void appendNumber(float number, QByteArray& out) {
    appendShortestNumber(number, out);
}

void appendUtf8(QStringView text, QByteArray& out) {
    // Stateless: a value that ends in half a surrogate pair must not carry it into the next value.
    thread_local QStringEncoder encoder(QStringEncoder::Utf8, QStringConverter::Flag::Stateless);
    const qsizetype start = out.size();
    // requiredSpace is an upper bound; the second resize trims `out` to the bytes actually
    // written.
    out.resize(start + encoder.requiredSpace(text.size()));
    char* const end = encoder.appendToBuffer(out.data() + start, text);
    out.resize(end - out.constData());
}

QString fieldText(const QVariant& value) {
    if (value.isNull())
        return {};
    QByteArray text;
    switch (value.typeId()) {
    case QMetaType::QDate:
        // An invalid date, or a year outside the check, leaves `text` empty, so the result is an
        // empty string.
        appendDateText(partsOf(value.toDate()), text);
        return latin1(text);
    case QMetaType::QTime:
        appendTimeText(partsOf({}, value.toTime()), text);
        return latin1(text);
    case QMetaType::QDateTime: {
        const QDateTime dateTime = value.toDateTime();
        // Parts outside the ISO check fall back to Qt's own formatting in the same layout, instead
        // of the empty text a plain date gets.
        if (appendDateTimeText(partsOf(dateTime.date(), dateTime.time()), text))
            return latin1(text);
        return dateTime.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QMetaType::Double:
        appendNumber(value.toDouble(), text);
        return latin1(text);
    case QMetaType::Float:
        appendNumber(value.toFloat(), text);
        return latin1(text);
    case QMetaType::LongLong: {
        // What Qt's conversion gives, without its locale machinery.
        char digits[24];
        const char* end = std::to_chars(std::begin(digits), std::end(digits), value.toLongLong()).ptr;
        return QString::fromLatin1(digits, end - digits);
    }
    case QMetaType::QString: // the commonest value, without the detour through Qt's conversions
        // The type id is exactly QString here, so the stored value is read in place.
        return *static_cast<const QString*>(value.constData());
    default:
        return value.toString();
    }
}

// Only these eight types count: a numeric text, or a type not listed such as a char, is not a
// number.
bool isNumber(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

} // namespace qr::reportrt
