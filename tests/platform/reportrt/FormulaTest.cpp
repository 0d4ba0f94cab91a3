/*
 * Checks the formula language: parsing, evaluation against one fixed record, parameters, errors
 * with positions, and nesting limits. It also covers combining formulas, formula fields that use
 * each other, type checking, and folding of written values. selects parses a text with
 * testParameter, inlines it with a lookup that knows no formula field, and asks whether the
 * formula picks recordValue's record. valueOf evaluates a formula to its value instead.
 * FormulaFields tests build their fields through formulaFields, which passes testParameter and the
 * file name t.rpt used in load errors.
 */
#include "reportrt/formula/Formula.h"
#include "reportrt/formula/FormulaFields.h"
#include "reportrt/formula/FormulaTypeCheck.h"

#include "api/Error.h"
#include "api/ReportErrors.h"

#include <QColor>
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
    // Any column not listed above, z included, gives a null QString, so {T.z} reads as null text.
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
    // Any other name gives nullopt, which parsing reports as a parameter the report lacks, as
    // {?Nobody} shows.
    return std::nullopt;
}

// The lookup returns null for every name, so any {@Name} fails as an unknown formula field. The
// integers passed to the record callback index formula.fields().
bool selects(const QString& text) {
    const Formula formula =
        Formula::parse(text, testParameter).inlined([](const QString&) { return nullptr; });
    return formula.selects([&](int field) { return recordValue(formula.fields()[field]); });
}

struct Case {
    const char* formula;
    bool selected;
};

TEST(FormulaTest, SelectsByTheLanguage) {
    // An empty formula selects. Null spreads: a comparison with {T.z} is false, and so is its not,
    // yet or still selects through its other side. Text compares case-sensitively, and T.d, a date
    // kept as text, compares as a date. Worked numbers: 12 + 3 * 2 = 18, (12 + 3) * 2 = 30, 12 / 4
    // - 1 = 2.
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
        {"UpperCase('straße, ärger') = 'STRASSE, ÄRGER' and LowerCase('ÄRGER, OK') = 'ärger, ok'", true},
        {"{T.s} & ' ' & {T.n} & ' ' & {T.x} = 'Graz 12 2.5' and (({T.s} & '-') & ({T.n} & '!')) = 'Graz-12!'",
         true},
        {"IsNull({T.s} & {T.z} & 'x') and IsNull('x' & ({T.s} & {T.z}))", true},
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
        {"(if {T.n} > 10 then 'big' else 'small') = 'big'", true},
        {"(if {T.z} = 'a' then 1 else 2) = 2", true},
        {"IsNull(if {T.n} < 10 then 1)", true},
        {"(if {T.n} < 10 then 1 else if {T.n} < 20 then 2 else 3) = 2", true},
        {"Coalesce({T.z}, {T.s}) = 'Graz' and IsNull(Coalesce({T.z}, {T.z}))", true},
        {"Floor(2.567, 2) = 2.56 and Ceiling(2.561, 2) = 2.57 and Floor(-2.5) = -3", true},
        {"ToText({T.x} * 1000, '#,##0.00') = '2,500.00' and ToText({T.t}, 'dd.MM.yyyy') = '15.03.2024'",
         true},
        {"ProperCase('aNNA-lena von x') = 'Anna-Lena Von X'", true},
        {"DayOfWeek({T.t}) = 5", true}, // a Friday; Monday is 1
        {"DateDiff('d', {T.t}, #2024-04-01#) = 17 and DateDiff('m', {T.d}, #2025-01-01#) = 10", true},
        {"DateDiff('yyyy', #2023-12-31#, {T.t}) = 1 and DateDiff('h', {T.t}, #2024-03-14 22:00#) = -2", true},
        {"DateAdd('m', 1, #2024-01-31#) = #2024-02-29# and DateAdd('d', -15, {T.d}) = #2024-02-29#", true},
        {"DateAdd('n', 90, {T.t}) = #2024-03-15 01:30#", true},
    };
    // Literals go through fromUtf8 so texts like 'straße' keep their letters. Date cases:
    // DateDiff('d') from 15 March to 1 April is 17. DateAdd('m', 1) on 31 January lands on 29
    // February, the last day of that month.
    for (const Case& c : cases)
        EXPECT_EQ(selects(QString::fromUtf8(c.formula)), c.selected) << c.formula;
}

TEST(FormulaTest, ParametersReadAsTheirValues) {
    // {?Town} holds one value yet works after in. {?None} is empty, so in selects nothing and its
    // not selects. {?Unset} holds no value, so = selects nothing. {T.x} = 2.5 is not among 3 and
    // 12.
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
    // {A.x} appears twice but is listed once, in order of first appearance; record lookups index
    // this list.
    EXPECT_EQ(formula.fields(), (QList<FieldRef>{{"A", "x"}, {"B", "y"}}));
}

struct ErrorCase {
    const char* formula;
    const char* message;
};

// Positions count characters from 1. In "{T.n} = " the end of the formula is position 9, one past
// its eight characters. Type errors point at the operator, as at 7 in "{T.n} = 'a'".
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
        {"if {T.n} = 1 'a'", "position 14: expected \"then\", found a value"},
        {"DateDiff('week', {T.t}, {T.t}) = 0", "position 1: \"week\" is not a date unit"},
        {"Color('nocolour') = 1", "position 1: \"nocolour\" is not a colour"},
        {"{@Total} > 1", "position 1: the report has no formula field {@Total}"},
        {"{@1x} > 1", "position 1: expected a formula field written {@Name}"},
    };
    for (const ErrorCase& c : cases) {
        try {
            selects(QString::fromUtf8(c.formula));
            ADD_FAILURE() << c.formula << " was accepted";
        } catch (const Error& error) {
            // Every case must throw FormulaError; function names appear lowercased in messages, as
            // frobnicate and left show.
            EXPECT_EQ(error.number(), runtime::errors::FormulaError) << c.formula;
            EXPECT_NE(error.description().find(c.message), std::string::npos)
                << c.formula << ": " << error.description();
        }
    }
}

// Each of 5000 parentheses, or-joined comparisons and nots must throw an Error rather than recurse
// until the stack runs out.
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
    // && joins two formulas, and the result lists their fields as a union in order, T.n then T.s.
    Formula both = Formula::parse("{T.n} = 12") && Formula::equals({"T", "s"}, QStringLiteral("Graz"));
    EXPECT_EQ(both.fields(), (QList<FieldRef>{{"T", "n"}, {"T", "s"}}));
    EXPECT_TRUE(both.selects([&](int field) { return recordValue(both.fields()[field]); }));
    // Comparing with a null QVariant selects nothing even against the record's Graz, as
    // comparisons with null are false.
    const Formula none = Formula::equals({"T", "s"}, QVariant());
    EXPECT_FALSE(none.selects([&](int field) { return recordValue(none.fields()[field]); }));
}

} // namespace
} // namespace qr::reportrt

namespace qr::reportrt {
namespace {

FormulaFields formulaFields(const QList<FormulaFieldDef>& definitions) {
    return FormulaFields(definitions, testParameter, QStringLiteral("t.rpt"));
}

// evaluate returns the formula's value rather than a yes or no; field indices map through fields()
// as in selects.
QVariant valueOf(const Formula& formula) {
    return formula.evaluate([&](int field) { return recordValue(formula.fields()[field]); });
}

TEST(FormulaFieldsTest, UseFieldsParametersAndEachOtherInAnyOrder) {
    // Label is defined before the fields it uses, so definitions resolve in any order. {T.x} * 2
    // is 5.0 and {T.s} matches {?Town}, so Label gives GRAZ: 5.0.
    const FormulaFields fields = formulaFields({
        {"Label", "{@Place} & ': ' & ToText({@Double}, '0.0')", 1},
        {"Double", "{T.x} * 2", 2},
        {"Place", "if {T.s} = {?Town} then UpperCase({T.s}) else 'elsewhere'", 3},
        {"Nothing", "", 4},
    });
    EXPECT_EQ(valueOf(*fields.find("Label")), QStringLiteral("GRAZ: 5.0"));
    // A formula field's fields() are the database fields reached through the fields it uses: T.s
    // from @Place, then T.x from @Double.
    EXPECT_EQ(fields.find("Label")->fields(), (QList<FieldRef>{{"T", "s"}, {"T", "x"}}));
    // An empty formula evaluates to null.
    EXPECT_TRUE(valueOf(*fields.find("Nothing")).isNull());
    // databaseFields keeps the given database fields in order and drops the formula field. It then
    // appends what that field needs and is not yet listed: T.x is already present, so only T.s is
    // added.
    EXPECT_EQ(fields.databaseFields({{"T", "n"}, FieldRef::formulaField("Label"), {"T", "x"}}),
              (QList<FieldRef>{{"T", "n"}, {"T", "x"}, {"T", "s"}}));
    // A selection formula reads a formula field as if its formula were written out.
    const Formula selection =
        Formula::parse("{@Double} = 5 and {@Place} startswith 'G'").inlined(fields.lookup());
    EXPECT_TRUE(selection.selects([&](int field) { return recordValue(selection.fields()[field]); }));
}

// A circle is a load error naming the line of the field where it starts, and its path. Unknown
// fields and parse errors are formula errors that name the field and its line before the position.
TEST(FormulaFieldsTest, RefusesCirclesUnknownFieldsAndTypeErrorsNamingTheLine) {
    const struct {
        QList<FormulaFieldDef> definitions;
        int number;
        const char* message;
    } cases[] = {
        {{{"A", "{@B} + 1", 3}, {"B", "{@C} * 2", 4}, {"C", "{@A}", 5}},
         runtime::errors::ReportLoadFailed,
         "cannot load report \"t.rpt\", line 3: formula field @A uses itself: @A uses @B uses @C uses @A"},
        {{{"Self", "{@Self}", 7}},
         runtime::errors::ReportLoadFailed,
         "line 7: formula field @Self uses itself"},
        {{{"A", "{@Missing} + 1", 9}},
         runtime::errors::FormulaError,
         "formula field @A (line 9), position 1: the report has no formula field {@Missing}"},
        {{{"A", "{T.n} +", 2}},
         runtime::errors::FormulaError,
         "formula field @A (line 2), position 8: expected a value"},
    };
    for (const auto& c : cases) {
        try {
            formulaFields(c.definitions);
            ADD_FAILURE() << c.message << " was accepted";
        } catch (const Error& error) {
            EXPECT_EQ(error.number(), c.number) << c.message;
            EXPECT_NE(error.description().find(c.message), std::string::npos) << error.description();
        }
    }
}

TEST(FormulaFieldsTest, TypeCheckRefusesWhatCanNeverWork) {
    const ErrorCase cases[] = {
        {"{T.n} * 'x'", "position 7: expected a number, found text"},
        {"if 'yes' then 1 else 2", "position 1: expected a condition, found text"},
        {"-Left({T.s}, 1)", "position 1: expected a number, found text"},
        {"Color(1, 2, 3) + 1", "position 16: expected a number, found a colour"},
        {"Year({T.t}) = 'x'", "position 13: cannot compare a number with text"},
        {"{@Text} / 2", "position 9: expected a number, found text"},
    };
    for (const ErrorCase& c : cases) {
        try {
            formulaFields({{"Text", "'t'", 1}, {"F", c.formula, 12}});
            ADD_FAILURE() << c.formula << " was accepted";
        } catch (const Error& error) {
            EXPECT_NE(error.description().find(std::string("formula field @F (line 12), ") + c.message),
                      std::string::npos)
                << error.description();
        }
    }
    const Formula colour = Formula::parse("if {T.n} > 1 then Color('red') else Color(0, 0, 255)");
    // Both branches give a colour, so the check returns Color even though every field kind is
    // Unknown.
    EXPECT_EQ(checkFormulaTypes(colour, [](int) { return ValueKind::Unknown; }), ValueKind::Color);
}

// Functions of written values are computed once as the formula is read; one that would fail still
// fails only where a record reaches it, and one that changes over time is never fixed.
TEST(FormulaTest, WrittenValuesAreComputedOnceWhereTheyCannotFailOrChange) {
    // An if without else yields null when its condition fails, and a colour when it holds.
    EXPECT_EQ(valueOf(Formula::parse("if {T.n} > 1 then Color('red')")).value<QColor>(), QColor(Qt::red));
    EXPECT_TRUE(valueOf(Formula::parse("if {T.n} > 100 then Color('nocolour')")).isNull());
    // Color('nocolour') does not fail as the formula is read; it throws only when the record
    // reaches that branch, as n = 12 < 100 does here.
    EXPECT_THROW(valueOf(Formula::parse("if {T.n} < 100 then Color('nocolour')")), Error);
    const Formula today = Formula::parse("CurrentDate");
    ASSERT_NE(today.root(), nullptr);
    // CurrentDate stays a call node, so it is evaluated on each run rather than fixed during
    // parsing.
    EXPECT_EQ(today.root()->kind, FormulaNode::Kind::Call);
    const Formula folded = Formula::parse("Date(2024, 3, 15) = {T.t}");
    // Date(2024, 3, 15) has only written arguments, so it is folded into a literal, the left
    // operand of =.
    EXPECT_EQ(folded.root()->operands[0]->kind, FormulaNode::Kind::Literal);
}

TEST(FormulaFieldsTest, RefusesFormulaFieldsThatMultiplyBeyondBounds) {
    QList<FormulaFieldDef> definitions{{"F0", "{T.n}", 1}};
    // Each F_i adds F_(i-1) to itself, so F30 written out would hold 2^30 copies of {T.n}.
    // Building these fields must throw instead of expanding them.
    for (int i = 1; i <= 30; ++i)
        definitions.append(
            {QStringLiteral("F%1").arg(i), QStringLiteral("{@F%1} + {@F%1}").arg(i - 1), i + 1});
    EXPECT_THROW(formulaFields(definitions), Error);
}

} // namespace
} // namespace qr::reportrt
