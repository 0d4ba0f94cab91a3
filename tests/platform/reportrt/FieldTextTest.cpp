#include "reportrt/common/FieldText.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace qr::reportrt {
namespace {

TEST(FieldTextTest, DatesAndTimesReadAsIso8601) {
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
    for (const auto& [value, text] : cases)
        EXPECT_EQ(fieldText(value).toStdString(), text) << value.toString().toStdString();
}

// Each value stands alone: half a surrogate pair at the end of one never reaches the next.
TEST(FieldTextTest, Utf8OfOneValueDoesNotSpillIntoTheNext) {
    QByteArray first;
    QByteArray second;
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
