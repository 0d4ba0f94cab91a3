#include "reportrt/formula/Formula.h"

#include "api/Error.h"
#include "api/ReportErrors.h"

#include <QDate>

#include <optional>

#include <gtest/gtest.h>

namespace qr::reportrt {
namespace {

// One record: {T.n} = 12, {T.x} = 2.5, {T.s} = "Graz", {T.d} = "2024-03-15" (a date kept as text),
// {T.t} = 2024-03-15 as a date, {T.z} = null.
QVariant recordValue(const FieldRef& field) {
    const QString column = field.column;
    if (column == "n")
        return qlonglong(12);
    if (column == "x")
        return 2.5;
    if (column == "s")
        return QStringLiteral("Graz");
    if (column == "d")
        return QStringLiteral("2024-03-15");
    if (column == "t")
        return QDate(2024, 3, 15);
    return QVariant(QMetaType(QMetaType::QString));
}

// Parameters: {?Town} = "Graz", {?Days} a date range, {?Counts} several numbers, {?None} several
// values but none given, {?Unset} a single value left empty.
std::optional<FormulaParameter> testParameter(const QString& name) {
    using Shape = ParameterDef::Shape;
    if (name == "Town")
        return FormulaParameter{Shape::Single, {QStringLiteral("Graz")}};
    if (name == "Days")
        return FormulaParameter{Shape::Range, {QDate(2024, 3, 1), QDate(2024, 3, 31)}};
    if (name == "Counts")
        return FormulaParameter{Shape::Several, {3.0, 12.0}};
    if (name == "None")
        return FormulaParameter{Shape::Several, {}};
    if (name == "Unset")
        return FormulaParameter{Shape::Single, {}};
    return std::nullopt;
}

bool selects(const QString& text) {
    const Formula formula = Formula::parse(text, testParameter);
    return formula.selects([&](int field) { return recordValue(formula.fields()[field]); });
}

struct Case {
    const char* formula;
    bool selected;
};

TEST(FormulaTest, SelectsByTheLanguage) {
    const Case cases[] = {
        {"", true},
        {"{T.n} = 12", true},
        {"{ T.n } <> 12", false},
        {"{T.n} > 10 and {T.x} < 3", true},
        {"{T.n} > 20 or not ({T.x} >= 3)", true},
        {"{T.n} + 3 * 2 = 18", true},
        {"({T.n} + 3) * 2 = 30", true},
        {"{T.n} / 4 - 1 = 2", true},
        {"-{T.x} = -2.5", true},
        {"{T.s} = 'Graz'", true},
        {"{T.s} = \"graz\"", false},
        {"{T.s} & \"!\" = 'Graz!'", true},
        {"{T.s} + 'er' = \"Grazer\"", true},
        {"'It''s' = \"It's\"", true},
        {"{T.n} in [1, 12, 30]", true},
        {"{T.t} = #2024-03-15#", true},
        {"{T.t} = #2024-03-15 10:00:00#", false}, // the time is part of the value
        {"{T.s} in ['Lyon', 'York']", false},
        {"{T.n} in 10 to 12", true},
        {"{T.n} in 13 to 20", false},
        {"{T.s} startswith 'Gr'", true},
        {"{T.s} startswith 'gr'", false},
        {"{T.s} like 'G*z'", true},
        {"{T.s} like 'G?az'", true},
        {"{T.s} like 'G?z'", false},
        {"{T.s} like 'G.az'", false},
        {"{T.d} = #2024-03-15#", true},
        {"{T.d} >= #2024-03-01# and {T.d} < #2024-04-01#", true},
        {"{T.d} in #2024-01-01# to #2024-02-28#", false},
        {"{T.t} = #2024-03-15 00:00:00#", true},
        {"{T.t} + 1 = #2024-03-16#", true},
        {"{T.t} - #2024-03-01# = 14", true},
        {"Year({T.d}) = 2024 and Month({T.t}) = 3 and Day({T.d}) = 15", true},
        {"Date({T.d}) = Date(2024, 3, 15)", true},
        {"DateTime(2024, 3, 15, 10, 30, 0) > {T.t}", true},
        {"UpperCase({T.s}) = 'GRAZ' and LCase({T.s}) = 'graz'", true},
        {"Length(Trim('  ab ')) = 2 and Len(LTrim(' a')) = 1 and RTrim('a ') = 'a'", true},
        {"Left({T.s}, 2) = 'Gr' and Right({T.s}, 2) = 'az' and Mid({T.s}, 2, 2) = 'ra'", true},
        {"InStr({T.s}, 'az') = 3 and Replace({T.s}, 'z', 'Z') = 'GraZ'", true},
        {"ToText({T.n}) = '12' and ToNumber('2.5') = {T.x}", true},
        {"Abs(-3) = 3 and Round(2.567, 2) = 2.57 and Truncate(2.567, 1) = 2.5 and Round({T.x}) = 3", true},
        {"true", true},
        {"false or {T.n} = 12", true},
        {"IsNull({T.z})", true},
        {"not IsNull({T.z})", false},
        {"{T.z} = 'a'", false},
        {"not ({T.z} = 'a')", false},
        {"{T.z} = 'a' or {T.n} = 12", true},
        {"{T.z} = 'a' and {T.n} = 99", false},
        {"{T.z} in ['a', 'b']", false},
        {"Length({T.z}) = 0", false},
        {"{T.n} = 12 AND {T.s} = 'Graz' OR {T.n} = 99", true},
        {"{T.n} = 99 and {T.s} = 'Graz' or {T.n} = 12", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(selects(QString::fromUtf8(c.formula)), c.selected) << c.formula;
}

TEST(FormulaTest, ParametersReadAsTheirValues) {
    const Case cases[] = {
        {"{T.s} = {?Town}", true},        {"{T.t} in {?Days}", true},    {"{T.d} in {?Days}", true},
        {"{T.n} in {?Counts}", true},     {"{T.x} in {?Counts}", false}, {"{T.n} in {?None}", false},
        {"not ({T.n} in {?None})", true}, {"{T.s} = {?Unset}", false},   {"{T.s} in {?Town}", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(selects(QString::fromUtf8(c.formula)), c.selected) << c.formula;
}

TEST(FormulaTest, ListsEachFieldOnce) {
    const Formula formula = Formula::parse("{A.x} = 1 or {B.y} = {A.x}");
    EXPECT_EQ(formula.fields(), (QList<FieldRef>{{"A", "x"}, {"B", "y"}}));
}

struct ErrorCase {
    const char* formula;
    const char* message;
};

TEST(FormulaTest, ErrorsNameThePositionAndWhatWasExpected) {
    const ErrorCase cases[] = {
        {"{T.n} = ",
         "position 9: expected a value, a field, a function or \"(\", found the end of the formula"},
        {"{T.n} 12", "position 7: expected an operator or the end of the formula, found a value"},
        {"({T.n} = 1", "position 11: expected ), found the end of the formula"},
        {"{T.n} = 'abc", "position 9: the string has no closing '"},
        {"{T.n = 1", "position 1: the field has no closing \"}\""},
        {"{Tn} = 1", "position 1: expected a field written {Table.Field}, found {Tn}"},
        {"{T.d} = #2024-13-01#", "position 9: expected a date"},
        {"{T.n} = 1 ; 2", "position 11: unexpected character \";\""},
        {"Frobnicate({T.n})", "position 1: unknown function or word \"frobnicate\""},
        {"Left('a')", "position 1: left takes 2 to 2 arguments, not 1"},
        {"{T.n} in 1", "position 11: expected \"[\" or \"to\", found the end of the formula"},
        {"{T.n} in [1, 2", "position 15: expected ], found the end of the formula"},
        {"{T.n} = 'a'", "position 7: cannot compare a number with text"},
        {"{T.n} / 0 = 1", "position 7: division by zero"},
        {"{T.s} * 2 = 1", "position 7: expected a number, found text"},
        {"{T.s}", "position 1: expected a boolean, found text"},
        {"{T.s} = {?Nobody}", "position 9: the report has no parameter {?Nobody}"},
        {"{T.t} = {?Days}", "position 9: parameter {?Days} holds a range; use it after \"in\""},
        {"{T.n} = {?Counts}", "position 9: parameter {?Counts} holds several values"},
        {"{T.n} = {?Town}", "position 7: cannot compare a number with text"},
        {"{T.n} = {?}", "position 9: expected a parameter written {?Name}"},
    };
    for (const ErrorCase& c : cases) {
        try {
            selects(QString::fromUtf8(c.formula));
            ADD_FAILURE() << c.formula << " was accepted";
        } catch (const Error& error) {
            EXPECT_EQ(error.number(), runtime::errors::FormulaError) << c.formula;
            EXPECT_NE(error.description().find(c.message), std::string::npos)
                << c.formula << ": " << error.description();
        }
    }
}

TEST(FormulaTest, RefusesNestingThatWouldExhaustTheStack) {
    const QString deep = QString("(").repeated(5000) + "1 = 1" + QString(")").repeated(5000);
    EXPECT_THROW(Formula::parse(deep), Error);
    QString chain = "{T.n} = 1";
    for (int i = 0; i < 5000; ++i)
        chain += " or {T.n} = 1";
    EXPECT_THROW(Formula::parse(chain), Error);
    EXPECT_THROW(Formula::parse(QString("not ").repeated(5000) + "true"), Error);
}

TEST(FormulaTest, CombinesFormulasOverTheUnionOfTheirFields) {
    Formula both = Formula::parse("{T.n} = 12") && Formula::equals({"T", "s"}, QStringLiteral("Graz"));
    EXPECT_EQ(both.fields(), (QList<FieldRef>{{"T", "n"}, {"T", "s"}}));
    EXPECT_TRUE(both.selects([&](int field) { return recordValue(both.fields()[field]); }));
    const Formula none = Formula::equals({"T", "s"}, QVariant());
    EXPECT_FALSE(none.selects([&](int field) { return recordValue(none.fields()[field]); }));
}

} // namespace
} // namespace qr::reportrt
