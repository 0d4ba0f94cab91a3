#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <QVariant>

namespace qr::reportrt {

// A field value as plain data text: empty for null, ISO 8601 for dates and times, numbers as
// appendNumber writes them.
QString fieldText(const QVariant& value);

// Whether the value holds a number of any width.
bool isNumber(const QVariant& value);

// The parts of a date, a time of day or both, as a data source hands them over.
struct DateTimeParts {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
};

// fieldText of a date ("2024-02-29"), a time ("13:45:06.500") and a date with a time
// ("2024-02-29 13:45:06"), appended as ASCII without Qt's per-value formatting. Invalid parts, and
// dates outside the years 0 to 9999, have no such form: nothing is appended and the result is false.
bool appendDateText(const DateTimeParts& parts, QByteArray& out);
bool appendTimeText(const DateTimeParts& parts, QByteArray& out);
bool appendDateTimeText(const DateTimeParts& parts, QByteArray& out);

void appendInteger(qint64 number, QByteArray& out);
// A number as plain decimal digits, the fewest that read back as the same number ("200000",
// "0.1", "-12.5"); with an exponent only below 0.000001 or from 1e21 on, where plain digits would
// run long ("1e-07", "1e+21"). Infinities and not-a-number are "inf", "-inf" and "nan".
void appendNumber(double number, QByteArray& out);
void appendNumber(float number, QByteArray& out);
void appendUtf8(QStringView text, QByteArray& out);

} // namespace qr::reportrt
