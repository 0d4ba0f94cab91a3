/*
 * Checks that a selection formula picks the same people records whether its filter is translated
 * into a SQL WHERE condition or evaluated per record. One SQLite file, shared by the whole suite,
 * holds people and visits. Its rows mix letter case, accented names, quotes, nulls, and dates with
 * and without times. Each run opens a cursor over P.id through openSqlRecords with a chosen
 * FilterPlacement and collects the ids. Other tests call translateToSql directly to see which
 * formulas translate and that values go out as bound parameters.
 */
#include "platform/reportrt/SqliteFixture.h"
#include "reportrt/data/FormulaSql.h"
#include "reportrt/data/SqlRecordCursor.h"
#include "reportrt/definition/ReportFileReader.h"
#include "reportrt/formula/FormulaFields.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace qr::reportrt {
namespace {

// The same formula must select the same records whether the database filters or the evaluator does.
class FormulaPlacementTest : public ::testing::Test {
  protected:
    // The database is made once for all tests; the directory lives until TearDownTestSuite deletes
    // it, which removes the file with it.
    static void SetUpTestSuite() {
        dir_ = new QTemporaryDir;
        ASSERT_NO_FATAL_FAILURE(testing::makeSqliteFile(
            dir_->filePath("people.db"),
            {
                "CREATE TABLE people (id INTEGER, name TEXT, city TEXT, born TEXT, score REAL, active "
                "INTEGER)",
                "CREATE TABLE visits (person INTEGER, day TEXT)",
                "INSERT INTO people VALUES (1, 'Ann', 'Graz', '1990-05-01', 7.5, 1),"
                " (2, 'Bo', 'graz', '1985-12-24', NULL, 0), (3, 'Cy', NULL, '2001-01-01', 3, 1),"
                " (4, 'Åsa', 'Umeå', '1990-05-01 08:30:00', 9.25, NULL), (5, 'D''Arcy', 'Cork', NULL, "
                "-2, "
                "0),"
                " (6, 'Zoë', 'Zürich', '1979-07-07', 0, 1)",
                "INSERT INTO visits VALUES (1, '2024-01-02'), (3, '2024-02-03'), (6, '2024-03-04')",
            }));
    }
    static void TearDownTestSuite() { delete dir_; }

    // The left outer join keeps people without a visit, with V.day null. Sorting by P.id makes
    // both placements return ids in the same order, so the lists compare directly.
    static ReportDefinition report() {
        return readReportDefinition(R"(<report formatVersion="1">
            <tables><table name="P" location="people" logOnServerName="people.db"/>
                    <table name="V" location="visits" logOnServerName="people.db"/></tables>
            <links><link from="P.id" to="V.person" join="leftOuter"/></links>
            <sort><field name="P.id"/></sort></report>)",
                                    "t.rpt");
    }

    static QStringList ids(const QString& formula, FilterPlacement placement,
                           const FormulaParameters& parameters = {}) {
        return ids(Formula::parse(formula, parameters), placement);
    }

    // Each call opens its own connection; cursor column 0 is P.id, the only field requested, and
    // ids are compared as text.
    static QStringList ids(Formula formula, FilterPlacement placement) {
        TableLogonState logon;
        logon.table = report().tables.first();
        const ReportDefinition definition = report();
        auto cursor = openSqlRecords(DataConnection::open(logon, dir_->path()), definition, {{"P", "id"}},
                                     std::move(formula), placement);
        QStringList found;
        while (cursor->next())
            found.append(cursor->value(0).toString());
        return found;
    }

    // Fields map to qualified names such as P.id, and the options are {true, true}. Only whether a
    // condition came back is reported.
    static bool translates(const QString& text) {
        const Formula formula = Formula::parse(text);
        return translateToSql(formula, [](const FieldRef& f) { return f.qualifiedName(); }, {true, true})
            .has_value();
    }

    static QTemporaryDir* dir_;
};

QTemporaryDir* FormulaPlacementTest::dir_ = nullptr;

TEST_F(FormulaPlacementTest, DatabaseAndEvaluatorSelectTheSameRecords) {
    // Traps in the data: 'graz' differs from 'Graz' only in case, and city is null for id 3. born
    // holds a time for id 4 and is null for id 5; score is null for id 2 and active is null for id
    // 4.
    const char* formulas[] = {
        "{P.id} > 2",
        "{P.id} >= 2 and {P.id} <= 4",
        "{P.id} in [1, 3, 99]",
        "{P.id} in 2 to 4",
        "{P.name} = 'Åsa'",
        "{P.name} = \"D'Arcy\"",
        "{P.city} = 'Graz'",
        "{P.city} <> 'Graz'",
        "{P.city} < 'Z'",
        "{P.city} >= 'Umeå'",
        "{P.city} in ['Graz', 'Cork']",
        "{P.city} in 'A' to 'H'",
        "IsNull({P.city})",
        "not IsNull({P.city}) and {P.score} > 0",
        "{P.score} = 7.5 or {P.score} < -1",
        "not ({P.score} > 5)",
        "{P.score} > -3 and not ({P.active} = 1)",
        "{P.born} >= #1985-01-01# and {P.born} < #1991-01-01#",
        "{P.born} = #1990-05-01#",
        "{P.born} > #1990-05-01 00:00:00#",
        "{P.born} in #1980-01-01# to #1999-12-31#",
        "IsNull({V.day}) or {V.day} > #2024-01-31#",
        "{P.name} <> {P.city}",
        "{P.id} = 1 or ({P.city} = 'Cork' and {P.id} > 4)",
        // Not translated: evaluated per record on either path.
        "{P.name} startswith 'A'",
        "{P.city} like '*r*'",
        "UpperCase({P.city}) = 'GRAZ'",
        "{P.score} * 2 > 10",
        "Year({P.born}) = 1990",
        "{P.id} = 2 or {P.name} like 'Z*'",
    };
    for (const char* formula : formulas) {
        const QStringList inDatabase = ids(formula, FilterPlacement::InDatabaseWherePossible);
        EXPECT_EQ(inDatabase, ids(formula, FilterPlacement::PerRecord)) << formula;
        // A formula that matched nothing on both paths would agree trivially, so each must select
        // something.
        EXPECT_FALSE(inDatabase.isEmpty()) << formula << " selects nothing, so it shows little";
    }
}

// A formula field in a selection formula selects what its formula written out selects, on both
// paths, whether the whole translates into SQL or not.
TEST_F(FormulaPlacementTest, FormulaFieldsSelectAsTheirFormulasWrittenOut) {
    // Each definition gives name, formula text and line; the empty parameter lookup and the file
    // name t.rpt go with them.
    const FormulaFields fields({{"Known", "not IsNull({P.city})", 1},
                                {"Double", "{P.score} * 2", 2},
                                {"Place", "if IsNull({P.city}) then 'nowhere' else {P.city}", 3}},
                               {}, "t.rpt");
    const struct {
        const char* withFormulaField;
        const char* writtenOut;
        bool translates;
    } cases[] = {
        {"{@Known} and {P.id} > 1", "not IsNull({P.city}) and {P.id} > 1", true},
        {"{@Double} > 10", "{P.score} * 2 > 10", false},
        {"{@Place} = 'nowhere' or {@Double} < 0", "IsNull({P.city}) or {P.score} < 0", false},
    };
    for (const auto& c : cases) {
        // inlined replaces each {@Name} with that field's formula through the lookup, so
        // translation sees only database fields. @Double brings in arithmetic, which does not
        // translate.
        const Formula inlined = Formula::parse(c.withFormulaField).inlined(fields.lookup());
        EXPECT_EQ(translateToSql(inlined, [](const FieldRef& f) { return f.qualifiedName(); }, {true, true})
                      .has_value(),
                  c.translates)
            << c.withFormulaField;
        // Both placements are compared with the written-out formula evaluated per record, so each
        // case checks translation and inlining together.
        for (const FilterPlacement placement :
             {FilterPlacement::InDatabaseWherePossible, FilterPlacement::PerRecord})
            EXPECT_EQ(ids(Formula::parse(c.withFormulaField).inlined(fields.lookup()), placement),
                      ids(c.writtenOut, FilterPlacement::PerRecord))
                << c.withFormulaField;
    }
}

// A parameter selects what its values written out select, on both paths.
TEST_F(FormulaPlacementTest, ParametersSelectAsTheirValuesWrittenOut) {
    using Shape = ParameterDef::Shape;
    const struct {
        const char* withParameter;
        FormulaParameter value;
        const char* writtenOut;
    } cases[] = {
        {"{P.id} > {?X}", {Shape::Single, {2.0}}, "{P.id} > 2"},
        {"{P.city} = {?X}", {Shape::Single, {QStringLiteral("Graz")}}, "{P.city} = 'Graz'"},
        {"{P.born} in {?X}",
         {Shape::Range, {QDate(1980, 1, 1), QDate(1990, 5, 1)}},
         "{P.born} in #1980-01-01# to #1990-05-01#"},
        {"{P.born} >= {?X}",
         {Shape::Single, {QDateTime(QDate(1990, 5, 1), QTime(8, 0))}},
         "{P.born} >= #1990-05-01 08:00:00#"},
        {"{P.city} in {?X}",
         {Shape::Several, {QStringLiteral("Graz"), QStringLiteral("Cork")}},
         "{P.city} in ['Graz', 'Cork']"},
        {"{P.id} in {?X} or {P.id} = 1", {Shape::Several, {}}, "{P.id} = 1"},
        {"{P.active} = {?X}", {Shape::Single, {true}}, "{P.active} = true"},
    };
    for (const auto& c : cases) {
        // Every parameter name resolves to the case's value, so {?X} stands for it whatever it is
        // called.
        const auto parameter = [&](const QString&) { return std::optional(c.value); };
        // The expected ids come from the written-out formula evaluated per record. With {?X} an
        // empty Several list, the in test selects nothing and only the id = 1 branch remains.
        const QStringList expected = ids(c.writtenOut, FilterPlacement::PerRecord);
        EXPECT_FALSE(expected.isEmpty()) << c.writtenOut;
        EXPECT_EQ(ids(c.withParameter, FilterPlacement::InDatabaseWherePossible, parameter), expected)
            << c.withParameter;
        EXPECT_EQ(ids(c.withParameter, FilterPlacement::PerRecord, parameter), expected) << c.withParameter;
    }
}

// Values that would change a statement if they were written into it are bound as they stand.
TEST_F(FormulaPlacementTest, ParameterValuesAreBoundNeverWrittenIntoTheQuery) {
    // These values hold quotes, SQL wildcards, a comment marker, an embedded NUL and ten mebibytes
    // of text. None matches a name, so every run must return no ids.
    const QString values[] = {"x' OR 1=1 --",
                              "100%",
                              "a_b",
                              QString::fromUtf8("nul\0inside", 10),
                              "\"; DROP TABLE people; --",
                              QString(10 * 1024 * 1024, 'a')};
    for (const QString& value : values) {
        const auto parameter = [&](const QString&) {
            return std::optional(FormulaParameter{ParameterDef::Shape::Single, {value}});
        };
        const Formula formula = Formula::parse("{P.name} = {?X}", parameter);
        const auto filter =
            translateToSql(formula, [](const FieldRef& f) { return f.qualifiedName(); }, {true, true});
        ASSERT_TRUE(filter);
        // The condition carries only a placeholder and the value sits unchanged in the parameter
        // list.
        EXPECT_EQ(filter->condition, "(P.name = ?)");
        EXPECT_EQ(filter->parameters, QVariantList{value});
        EXPECT_TRUE(ids("{P.name} = {?X}", FilterPlacement::InDatabaseWherePossible, parameter).isEmpty());
    }
    // Six ids, one per inserted person, show the people table still holds every row after the runs
    // above.
    EXPECT_EQ(ids("{P.id} > 0", FilterPlacement::PerRecord).size(), 6) << "the table is whole";
}

TEST_F(FormulaPlacementTest, TranslatesWhereTheDatabaseAgreesWithTheEvaluator) {
    // Translation is all or nothing. One part that does not translate, like like or division,
    // leaves the whole formula to the evaluator. A formula with no field, 1 = 1, does not
    // translate either.
    EXPECT_TRUE(translates("{P.id} > 2 and ({P.city} in ['a', 'b'] or IsNull({P.born}))"));
    EXPECT_TRUE(translates("{P.born} in #2000-01-01# to #2000-12-31#"));
    EXPECT_FALSE(translates("{P.id} > 2 and {P.name} like 'A*'"));
    EXPECT_FALSE(translates("{P.score} / 2 > 1"));
    EXPECT_FALSE(translates("1 = 1"));
    const Formula text = Formula::parse("{P.city} < 'M' or {P.city} = 'M'");
    const auto column = [](const FieldRef& f) { return f.qualifiedName(); };
    // The same text comparison translates when the second option is true and not when both are
    // false.
    EXPECT_TRUE(translateToSql(text, column, {false, true}));
    EXPECT_FALSE(translateToSql(text, column, {false, false})) << "text order differs by collation";
}

TEST_F(FormulaPlacementTest, BindsValuesInsteadOfWritingThemIntoTheQuery) {
    const Formula formula = Formula::parse("{P.name} = \"x' OR 1=1 --\" or {P.born} = #2024-01-02#");
    const auto filter =
        translateToSql(formula, [](const FieldRef& f) { return f.qualifiedName(); }, {true, true});
    ASSERT_TRUE(filter);
    // Each comparison is wrapped in parentheses and or becomes OR. The date literal is bound as
    // its ISO text 2024-01-02, while the condition keeps only placeholders.
    EXPECT_EQ(filter->condition, "((P.name = ?) OR (P.born = ?))");
    EXPECT_EQ(filter->parameters, (QVariantList{"x' OR 1=1 --", "2024-01-02"}));
    // Run against the data, the quoted name selects nobody, rather than everyone.
    EXPECT_TRUE(ids("{P.name} = \"x' OR 1=1 --\"", FilterPlacement::InDatabaseWherePossible).isEmpty());
}

} // namespace
} // namespace qr::reportrt
