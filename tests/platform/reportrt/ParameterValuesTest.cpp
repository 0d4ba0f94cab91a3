/*
 * Checks how typed parameter values are read from text and written back. Relative date words are
 * resolved against a given day. Texts become values according to the parameter's type, shape,
 * allowed list and limits, and a bad text is refused with a short message naming the parameter.
 * Values are shown for display with their type's format and written back as text that can be read
 * again. A fixed Now keeps every result independent of the clock.
 */
#include "reportrt/definition/ParameterValues.h"

#include "api/Error.h"
#include "api/ReportErrors.h"

#include <gtest/gtest.h>

namespace qr::reportrt {
namespace {

using Type = ParameterDef::Type;
using Shape = ParameterDef::Shape;

// Sunday 13 December 2026; its week started on Monday the 7th.
const QDate Today(2026, 12, 13);
// Used as the current time, so "yesterday" becomes 12 December in the conversions below.
const QDateTime Now(Today, QTime(15, 30));

// Weeks start on Monday. On Sunday 13 December this week began on the 7th, so last week runs from
// 30 November to 6 December. December lies in the quarter that starts on 1 October, so the last
// quarter ended on 30 September. The words match in any case, as "Yesterday" shows.
TEST(ParameterValuesTest, RelativeDatesCountFromToday) {
    const struct {
        const char* text;
        QDate today;
        QDate expected;
    } cases[] = {
        {"today", Today, Today},
        {"Yesterday", Today, {2026, 12, 12}},
        {"today+7", Today, {2026, 12, 20}},
        {"today-30", Today, {2026, 11, 13}},
        {"startOfThisWeek", Today, {2026, 12, 7}},
        {"endOfThisWeek", Today, {2026, 12, 13}},
        {"startOfLastWeek", Today, {2026, 11, 30}},
        {"endOfLastWeek", Today, {2026, 12, 6}},
        {"startOfThisMonth", Today, {2026, 12, 1}},
        {"endOfThisMonth", Today, {2026, 12, 31}},
        {"startOfLastMonth", Today, {2026, 11, 1}},
        {"endOfLastMonth", Today, {2026, 11, 30}},
        {"startOfThisQuarter", Today, {2026, 10, 1}},
        {"endOfLastQuarter", Today, {2026, 9, 30}},
        {"startOfThisYear", Today, {2026, 1, 1}},
        {"endOfLastYear", Today, {2025, 12, 31}},
        // Periods before a new year, and a month shorter than the last.
        {"startOfLastMonth", {2026, 1, 15}, {2025, 12, 1}},
        {"startOfLastQuarter", {2026, 2, 1}, {2025, 10, 1}},
        {"endOfLastMonth", {2026, 3, 31}, {2026, 2, 28}},
        {"startOfThisWeek", {2026, 12, 7}, {2026, 12, 7}},
    };
    for (const auto& c : cases) {
        const auto found = relativeDate(QString::fromLatin1(c.text), c.today);
        ASSERT_TRUE(found) << c.text;
        EXPECT_EQ(found->date, c.expected) << c.text << " on " << c.today.toString(Qt::ISODate).toStdString();
    }
    // Refused: unknown words, an offset with no number, operators other than + and -, future
    // periods, and absolute dates, which are not relative words.
    for (const char* text : {"tomorrow", "today+", "today*2", "startOfNextMonth", "2026-12-01"})
        EXPECT_FALSE(relativeDate(QString::fromLatin1(text), Today)) << text;
}

// Messages name the parameter as "P", which the expected refusals quote.
ParameterDef parameter(Type type, Shape shape = Shape::Single) {
    ParameterDef made;
    made.name = QStringLiteral("P");
    made.type = type;
    made.shape = shape;
    return made;
}

// Text is kept exactly, spaces and quotes included, and TRUE is read in any case. A date alone
// given for DateTime means midnight, while the end of a DateTime range given as a date reaches
// 23:59:59, so the whole last day is included. A Several parameter keeps the order of its texts.
// The maximum of 100.5 is inclusive, so "100.50" is accepted.
TEST(ParameterValuesTest, TextsBecomeValuesOfTheirType) {
    ParameterDef listed = parameter(Type::Text, Shape::Several);
    listed.allowed = {{"N", "North"}, {"S", "South"}};
    ParameterDef limited = parameter(Type::Currency);
    limited.minimum = "0";
    limited.maximum = "100.5";
    const struct {
        ParameterDef parameter;
        QStringList texts;
        ParameterValue expected;
    } cases[] = {
        {parameter(Type::Text), {" it's 100% \"so\" "}, {QStringLiteral(" it's 100% \"so\" ")}},
        {parameter(Type::Number), {"-12.5"}, {-12.5}},
        {parameter(Type::Boolean), {"TRUE"}, {true}},
        {parameter(Type::Date), {"2026-02-28"}, {QDate(2026, 2, 28)}},
        {parameter(Type::Date), {"yesterday"}, {QDate(2026, 12, 12)}},
        {parameter(Type::DateTime), {"2026-02-28 08:15"}, {QDateTime(QDate(2026, 2, 28), QTime(8, 15))}},
        {parameter(Type::DateTime), {"2026-02-28"}, {QDateTime(QDate(2026, 2, 28), QTime(0, 0))}},
        {parameter(Type::DateTime, Shape::Range),
         {"startOfLastMonth..endOfLastMonth"},
         {QDateTime(QDate(2026, 11, 1), QTime(0, 0)), QDateTime(QDate(2026, 11, 30), QTime(23, 59, 59))}},
        {parameter(Type::Number, Shape::Range), {"1.5..2"}, {1.5, 2.0}},
        {listed, {"S", "N"}, {QStringLiteral("S"), QStringLiteral("N")}},
        {limited, {"100.50"}, {100.5}},
    };
    // The joined texts name the failing case in the output.
    for (const auto& c : cases)
        EXPECT_EQ(parameterValue(c.parameter, c.texts, Now), c.expected) << c.texts.join('|').toStdString();
}

// Every refusal is a BadParameterValue whose description contains the expected part and stays
// under 300 characters. For a 1000-digit value, only the opening quote and "999 are expected, so
// the value is shortened. The allowed codes are case-sensitive ("n" is not "N"), and a code with
// an empty label is listed bare, as S is.
TEST(ParameterValuesTest, RefusalsNameTheParameterAndWhatItExpects) {
    ParameterDef listed = parameter(Type::Text);
    listed.allowed = {{"N", "North"}, {"S", ""}};
    ParameterDef limited = parameter(Type::Number);
    limited.minimum = "1";
    limited.maximum = "10";
    const struct {
        ParameterDef parameter;
        QStringList texts;
        const char* message;
    } cases[] = {
        {parameter(Type::Number), {"12,5"}, "parameter \"P\" expects a number, not \"12,5\""},
        {parameter(Type::Number), {"inf"}, "expects a number"},
        {parameter(Type::Boolean), {"yes"}, "expects true or false, not \"yes\""},
        {parameter(Type::Date), {"2026-02-30"}, "expects a date yyyy-mm-dd or a relative date"},
        {parameter(Type::Date), {"2026-02-28T10:00"}, "expects a date yyyy-mm-dd"},
        {parameter(Type::Date, Shape::Range), {"2026-01-01"}, "expects a range written FROM..TO"},
        {parameter(Type::Date, Shape::Range), {"today..yesterday"}, "start does not come after its end"},
        {parameter(Type::Text), {"a", "b"}, "takes one value, not 2"},
        {listed, {"n"}, "expects one of N (North), S, not \"n\""},
        {limited, {"0"}, "expects a number from 1 to 10, not \"0\""},
        {parameter(Type::Number), {QString(1000, '9') + "x"}, "\"999"},
        {parameter(Type::Text, Shape::Several), QStringList(10001, "a"), "takes at most 10000 values"},
    };
    // A case that is accepted is recorded as a failure without stopping the remaining cases.
    for (const auto& c : cases) {
        try {
            parameterValue(c.parameter, c.texts, Now);
            ADD_FAILURE() << c.message << " was accepted";
        } catch (const Error& error) {
            EXPECT_EQ(error.number(), runtime::errors::BadParameterValue);
            EXPECT_NE(error.description().find(c.message), std::string::npos) << error.description();
            EXPECT_LT(error.description().size(), 300u) << "one short line, whatever the value";
        }
    }
}

// A range joins its two ends with " to " and uses the given format. An allowed value shows its
// label, or its code when the label is empty. Currency with no format gets grouping and two
// decimals. parameterTexts writes a range back as FROM..TO in ISO form, the form parameterValue
// reads.
TEST(ParameterValuesTest, ValuesShowAsTheirTypeIsFormatted) {
    ParameterDef listed = parameter(Type::Text, Shape::Several);
    listed.allowed = {{"N", "North"}, {"S", ""}};
    EXPECT_EQ(parameterDisplayText(parameter(Type::Date, Shape::Range),
                                   {QDate(2026, 11, 1), QDate(2026, 11, 30)}, "d MMM yyyy"),
              "1 Nov 2026 to 30 Nov 2026");
    EXPECT_EQ(parameterDisplayText(listed, {QStringLiteral("N"), QStringLiteral("S")}, {}), "North, S");
    EXPECT_EQ(parameterDisplayText(parameter(Type::Currency), {1234.5}, {}), "1,234.50");
    EXPECT_EQ(parameterTexts(parameter(Type::Date, Shape::Range), {QDate(2026, 11, 1), QDate(2026, 11, 30)}),
              QStringList{"2026-11-01..2026-11-30"});
}

} // namespace
} // namespace qr::reportrt
