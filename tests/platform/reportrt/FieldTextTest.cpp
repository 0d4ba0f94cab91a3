/*
 * Checks fieldText, which turns one QVariant field value into text, and appendUtf8, which appends
 * a UTF-16 string to a byte array as UTF-8. Dates, times and date-times come out in ISO 8601 form,
 * and empty or out-of-range ones come out as empty text. Numbers come out as the shortest digits
 * that read back to the same double or float, switching to exponent form outside a range. Each
 * appendUtf8 call encodes its own text alone.
 */
#include "reportrt/common/FieldText.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace qr::reportrt {
namespace {

TEST(FieldTextTest, DatesAndTimesReadAsIso8601) {
    // A year above 9999 gives empty text for a bare QDate but is written in full inside a
    // QDateTime. A date-time drops its milliseconds while a bare time keeps them, so 07:08:09.999
    // becomes 07:08:09.
    const struct {
        QVariant value;
        const char* text;
    } cases[] = {
        {QDate(2024, 2, 29), "2024-02-29"},
        {QDate(1, 1, 1), "0001-01-01"},
        {QDate(9999, 12, 31), "9999-12-31"},
        {QDate(12345, 1, 1), ""},
        {QDate(), ""},
        {QTime(13, 45, 6, 5), "13:45:06.005"},
        {QTime(0, 0, 0), "00:00:00.000"},
        {QTime(), ""},
        {QDateTime(QDate(2024, 2, 29), QTime(7, 8, 9, 999)), "2024-02-29 07:08:09"},
        {QDateTime(QDate(12345, 1, 2), QTime(3, 4, 5)), "12345-01-02 03:04:05"},
        {QDateTime(), ""},
        {QVariant(QMetaType::fromType<QDate>()), ""},
    };
    // The value's own toString goes into the failure message, so a failing row names its input.
    for (const auto& [value, text] : cases)
        EXPECT_EQ(fieldText(value).toStdString(), text) << value.toString().toStdString();
}

// Numbers read as plain digits where those stay short, and always back as the very same number.
TEST(FieldTextTest, NumbersArePlainDigitsThatReadBackExactly) {
    // Plain digits run from 1e-6 up to below 1e21; 1e21 and 1e-7 switch to exponent form with at
    // least two exponent digits. 123456789012345678901.0 shows that only the digits needed to read
    // the double back appear, padded with zeros.
    const double infinity = std::numeric_limits<double>::infinity();
    const struct {
        QVariant value;
        const char* text;
    } cases[] = {
        {200000.0, "200000"},
        {-12.5, "-12.5"},
        {0.1, "0.1"},
        {0.1 + 0.2, "0.30000000000000004"},
        {0.0, "0"},
        {-0.0, "-0"},
        {1e20, "100000000000000000000"},
        {123456789012345678901.0, "123456789012345680000"},
        {1e21, "1e+21"},
        {-2.5e300, "-2.5e+300"},
        {0.000001, "0.000001"},
        {0.00000123, "0.00000123"},
        {1e-7, "1e-07"},
        {5e-324, "5e-324"},
        {infinity, "inf"},
        {-infinity, "-inf"},
        {std::nan(""), "nan"},
        {0.1F, "0.1"},
        {3e25F, "3e+25"},
    };
    for (const auto& [value, text] : cases) {
        const QString written = fieldText(value);
        EXPECT_EQ(written.toStdString(), text);
        const double number = value.toDouble();
        // Infinities and NaN have only their text checked; NaN never equals itself, so a read-back
        // comparison could not pass.
        if (!std::isfinite(number))
            continue;
        bool ok = false;
        // A float must read back through toFloat: 0.1F written as 0.1 reads as a double that
        // differs from the float widened to double.
        const double read = value.typeId() == QMetaType::Float ? written.toFloat(&ok) : written.toDouble(&ok);
        // signbit is compared too, because -0.0 == 0.0 is true and equality alone would accept 0
        // for -0.
        EXPECT_TRUE(ok && read == number && std::signbit(read) == std::signbit(number)) << text;
    }
}

// Each value stands alone: half a surrogate pair at the end of one never reaches the next.
TEST(FieldTextTest, Utf8OfOneValueDoesNotSpillIntoTheNext) {
    QByteArray first;
    QByteArray second;
    // The first value ends with a high surrogate that has no low half after it, and the second
    // starts with a low half that has nothing before it. Both lone halves come out as the same
    // three bytes, so neither is carried across calls.
    appendUtf8(u"a\xD83D", first);
    appendUtf8(u"\xDE00"
               u"b",
               second);
    EXPECT_EQ(first, QByteArray("a\xEF\xBF\xBD"));
    EXPECT_EQ(second, QByteArray("\xEF\xBF\xBD"
                                 "b"));
}

} // namespace
} // namespace qr::reportrt
