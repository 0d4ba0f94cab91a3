/*
 * Runs report parameters end to end against the shop database fixture. Values set in code filter
 * both the main report and its subreport and appear in page text, and a required parameter left
 * without a value is refused before export writes a file. With prompting on, AnsweringPrompt
 * answers the question, and its recorded proposals show whether defaults or last values were
 * suggested. Saved data keeps its values and is shown without asking, and an empty answer cancels
 * the run.
 */
#include "platform/reportrt/SqliteFixture.h"
#include "reportrt/ReportApplication.h"
#include "reportrt/ReportDocument.h"

#include "api/Error.h"
#include "api/ReportErrors.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace qr::reportrt {
namespace {

// Answers the runtime's question with set values, keeping what it was offered.
class AnsweringPrompt : public ParameterPrompt {
  public:
    // Returning an unset answer is how the tests cancel the question.
    std::optional<ParameterValues> askParameters(const QList<ParameterDef>&,
                                                 const ParameterValues& proposal) override {
        offered.push_back(proposal);
        return answer;
    }

    std::optional<ParameterValues> answer;
    std::vector<ParameterValues> offered;
};

// Customers chosen by name, each with the orders of at least a quantity: the subreport reads the
// main report's parameter by name.
class ReportParametersTest : public ::testing::Test {
  protected:
    // Names is a several-valued text parameter defaulting to Bo, and Least is a required number
    // with no default; the subreport links on the customer id and filters its orders by Least.
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        ASSERT_NO_FATAL_FAILURE(testing::makeShopFile(dir_.filePath("shop.db")));
        QFile report(dir_.filePath("report.rpt"));
        ASSERT_TRUE(report.open(QIODevice::WriteOnly));
        report.write(R"(<?xml version="1.0" encoding="UTF-8"?>
<report formatVersion="1">
  <parameters>
    <parameter name="Least" type="number" required="true"/>
    <parameter name="Names" type="text" kind="several"><default>Bo</default></parameter>
  </parameters>
  <tables><table name="C" location="customers" logOnServerName="shop.db"/></tables>
  <selectionFormula>{C.name} in {?Names}</selectionFormula>
  <sort><field name="C.id"/></sort>
  <sections>
    <section kind="pageHeader" height="20"><text width="300" height="14">Least {?Least} for {?Names}</text></section>
    <section kind="details" height="20">
      <field source="C.name"/>
      <subreport name="Orders"><link field="C.id" subreportField="O.customer"/></subreport>
    </section>
  </sections>
  <subreports><subreport name="Orders">
    <tables><table name="O" location="orders" logOnServerName="shop.db"/></tables>
    <selectionFormula>{O.qty} &gt;= {?Least}</selectionFormula>
    <sort><field name="O.id"/></sort>
    <sections><section kind="details" height="14"><field source="O.id" width="40" height="12"/></section></sections>
  </subreport></subreports>
</report>
)");
    }

    std::shared_ptr<ReportDocument> open(const QString& name, bool prompting) {
        auto report = std::dynamic_pointer_cast<ReportDocument>(
            application_->openReport(dir_.filePath(name).toStdString()));
        report->setParameterPrompting(prompting);
        return report;
    }

    // The texts of the laid-out pages, in sorted order (a subreport's come before its section's own).
    static QStringList shown(ReportDocument& report) {
        // Each call lays out into a fresh page document, so the report is run again every time and
        // may prompt.
        const auto document = std::make_shared<PageDocument>();
        report.layOut(document, {});
        QStringList texts;
        // Pages are numbered from 1 to pageCount; sorting the texts makes the result independent
        // of where each text was placed.
        for (int number = 1; number <= document->pageCount(); ++number)
            for (const PageElement& element : document->page(number).elements)
                if (!element.text.isEmpty())
                    texts.append(element.text);
        texts.sort();
        return texts;
    }

    void exportAs(ReportDocument& report, int format, const QString& name) {
        report.exportOptions().setDestinationType(1);
        report.exportOptions().setFormatType(format);
        report.exportOptions().setDiskFileName(dir_.filePath(name).toStdString());
        report.exportReport(false);
    }

    QTemporaryDir dir_;
    // Declared before application_, which is built from it: members are constructed in declaration
    // order and destroyed in reverse, so the temporary folder also outlives the application.
    std::shared_ptr<AnsweringPrompt> prompt_ = std::make_shared<AnsweringPrompt>();
    std::unique_ptr<runtime::Application> application_ = createReportApplication(nullptr, prompt_);
};

TEST_F(ReportParametersTest, GivenValuesSelectInTheReportAndItsSubreportsAndShowInText) {
    auto report = open("report.rpt", false);
    // Names are matched ignoring case. "least" sets Least, and both Names and NAMES add to the one
    // several-valued parameter, which the page header shows as "Ann, Cy".
    report->setParameterValues({{"least", "2"}, {"Names", "Ann"}, {"NAMES", "Cy"}});
    // The numbers are the ids of those customers' orders with a quantity of at least 2, as held in
    // the fixture.
    EXPECT_EQ(shown(*report), (QStringList{"10", "12", "13", "Ann", "Cy", "Least 2 for Ann, Cy"}));
    EXPECT_TRUE(prompt_->offered.empty()) << "nothing is asked without prompting";
}

TEST_F(ReportParametersTest, ARequiredValueLeftMissingIsRefusedBeforeAnythingIsWritten) {
    auto report = open("report.rpt", false);
    try {
        // The whole set is checked on this call, so the missing Least fails here rather than at
        // layout.
        report->setParameterValues({{"Names", "Ann"}});
        ADD_FAILURE() << "accepted without Least";
    } catch (const Error& error) {
        EXPECT_EQ(error.number(), runtime::errors::BadParameterValue);
        EXPECT_EQ(error.description(), "parameter \"Least\" needs a value: a number");
    }
    // Without values given, the first read takes the defaults, and Least has none.
    auto untouched = open("report.rpt", false);
    // Failing before anything is written means not even an empty out.csv may be left.
    EXPECT_THROW(exportAs(*untouched, 5, "out.csv"), Error);
    EXPECT_FALSE(QFile::exists(dir_.filePath("out.csv")));
}

TEST_F(ReportParametersTest, SavedDataKeepsTheValuesAndARefreshAsksAgainWithThem) {
    prompt_->answer = ParameterValues{{"Least", {5.0}}, {"Names", {QStringLiteral("Ann")}}};
    auto report = open("report.rpt", true);
    EXPECT_EQ(shown(*report), (QStringList{"10", "12", "Ann", "Least 5 for Ann"}));
    ASSERT_EQ(prompt_->offered.size(), 1u);
    EXPECT_EQ(prompt_->offered[0].at("Names"), ParameterValue{QStringLiteral("Bo")})
        << "the default is offered";
    // Exporting in format 1 to saved.rpt writes a report that reopens below with its data and
    // parameter values saved.
    exportAs(*report, 1, "saved.rpt");
    EXPECT_EQ(prompt_->offered.size(), 1u) << "the values of this run are kept for its export";

    auto saved = open("saved.rpt", true);
    ASSERT_TRUE(saved->hasSavedData());
    // The saved Least comes back as the text "5", and the saved Names as the shown text "Ann".
    EXPECT_EQ(saved->parameterFields()[0].values, std::vector<std::string>{"5"});
    EXPECT_EQ(saved->parameterFields()[1].shownValues, "Ann");
    EXPECT_EQ(shown(*saved), (QStringList{"10", "12", "Ann", "Least 5 for Ann"}));
    EXPECT_EQ(prompt_->offered.size(), 1u) << "saved data is shown as it was saved";

    saved->discardSavedData();
    prompt_->answer = ParameterValues{{"Least", {1.0}}, {"Names", {QStringLiteral("Bo")}}};
    // With saved data discarded the report reads again, so the question is asked a second time and
    // proposes the last run's Least of 5 rather than a default.
    EXPECT_EQ(shown(*saved), (QStringList{"11", "Bo", "Least 1 for Bo"}));
    ASSERT_EQ(prompt_->offered.size(), 2u);
    EXPECT_EQ(prompt_->offered[1].at("Least"), ParameterValue{5.0}) << "the last values are offered";

    // An unset answer means the question was cancelled, which must raise Cancelled instead of
    // running with old values.
    prompt_->answer.reset();
    saved->discardSavedData();
    try {
        shown(*saved);
        ADD_FAILURE() << "a cancelled question ran the report";
    } catch (const Error& error) {
        EXPECT_EQ(error.number(), runtime::errors::Cancelled);
    }
}

} // namespace
} // namespace qr::reportrt
