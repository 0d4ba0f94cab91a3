/*
 * Tests running a report from the main window: view, print and export, the two-step run that
 * pauses so the record selection formula can be edited, errors from the runtime and from the
 * viewer, the saved-data question, and clicks made while the runtime is busy. ReportRunTest builds
 * a report with nested subreports whose tables can each refuse to connect, loads it with stored
 * default credentials and selects it. Checks read the recording runtime's call log through
 * contains() and on(), the viewer's call list, message boxes, and the button captions that mark
 * the state: Run Report and &Close while browsing, Continue and &Cancel while paused.
 */
#include "MainWindowFixture.h"
#include "api/ReportErrors.h"

#include <QApplication>
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace qr::testing {
namespace {

class ReportRunTest : public MainWindowTest {
  protected:
    // A report with one table and one subreport, which holds one of its own; each has one table.
    void loadWithReport(bool savedData = false, bool mainConnects = true, bool subConnects = true,
                        bool innerConnects = true) {
        // The inner script nests inside sub and sub inside the main report, so logon has to reach
        // two levels of subreports; each table's connect flag comes from the matching parameter.
        ReportScript inner{{{"Parts", "db", "", "", innerConnects}}};
        ReportScript sub{{{"Lines", "db", "", "", subConnects}}, {{{5, "parts"}}}, {{"parts", inner}}};
        path = addReport("sales.rpt", ReportScript{{{"Orders", "db", "", "", mainConnects}},
                                                   {{{1}, {5, "lines"}}},
                                                   {{"lines", sub}},
                                                   savedData});
        addReport("other.rpt");
        // These stored defaults are what every setLogOnInfo call must carry, with connection type
        // "4".
        preferences.DefaultConnectionType = "4";
        preferences.DefaultUserID = "sa";
        preferences.DefaultPassword = "pw";
        load();
        select("sales.rpt");
    }
    // For example, path "/r/sales.rpt" and "title" give "report(/r/sales.rpt).title".
    std::string on(const std::string& operation) const { return "report(" + path + ")." + operation; }
    QString runCaption() { return control<QPushButton>("cmdRunReport")->text(); }
    QString closeCaption() { return control<QPushButton>("cmdClose")->text(); }
    QTabWidget* tabs() { return control<QTabWidget>("vseMainTab"); }
    void tickFormulaBox() { control<QCheckBox>("chkReturnSelectionRecord")->setChecked(true); }

    // Set by loadWithReport; on() builds valid names only after it has run.
    std::string path;
};

TEST_F(ReportRunTest, ViewUnlocksPreviewHandsTheReportToTheViewerAndLeavingLocksItAgain) {
    loadWithReport();
    click("cmdRunReport");
    EXPECT_TRUE(contains("openReport(\"" + path + "\")"));
    EXPECT_TRUE(contains(on("setParameterPrompting(true)")));
    // The same logon reaches the table at every level of the nesting.
    EXPECT_TRUE(contains("table(Orders).setLogOnInfo(\"db\", \" \", \"sa\", \"pw\")"));
    EXPECT_TRUE(contains("table(Lines).setLogOnInfo(\"db\", \" \", \"sa\", \"pw\")"));
    EXPECT_TRUE(contains("table(Parts).setLogOnInfo(\"db\", \" \", \"sa\", \"pw\")"));
    // A view switches to the preview tab and enables it.
    EXPECT_EQ(tabs()->currentIndex(), 1);
    EXPECT_TRUE(tabs()->isTabEnabled(1));
    EXPECT_EQ(viewer->calls, (std::vector<std::string>{"setReportSource", "activateView(1)",
                                                       "setRefreshEnabled(true)", "viewReport"}));
    EXPECT_TRUE(viewer->source);
    EXPECT_TRUE(presenter.shown.empty());

    // Leaving the preview asks the viewer how many views it holds and closes the one with that
    // number, here 3, then locks the tab again.
    viewer->calls.clear();
    viewer->views = 3;
    tabs()->setCurrentIndex(0);
    EXPECT_EQ(viewer->calls, (std::vector<std::string>{"viewCount", "closeView(3)"}));
    EXPECT_FALSE(tabs()->isTabEnabled(1));
}

TEST_F(ReportRunTest, PrintAndExportRunThroughTheRuntimesOwnDialogs) {
    loadWithReport();
    runOption(1)->setChecked(true);
    click("cmdRunReport");
    // Print is the last runtime call of its run.
    EXPECT_EQ(recording->calls.back(), on("printOut(-, -, -, -, -)"));
    runOption(2)->setChecked(true);
    // With the printer prompt ticked, export first opens the runtime's printer setup.
    control<QCheckBox>("chkPrinterSelection")->setChecked(true);
    click("cmdRunReport");
    EXPECT_TRUE(contains(on("printerSetup(0)")));
    EXPECT_EQ(recording->calls.back(), on("exportReport(-)"));
    // Only the export reports completion; neither print nor export unlocks the preview.
    ASSERT_EQ(presenter.shown.size(), 1U);
    EXPECT_EQ(presenter.shown[0].text, "Export Process Complete ...");
    EXPECT_EQ(presenter.shown[0].title, "Export Status:");
    EXPECT_EQ(presenter.shown[0].style, 64);
    EXPECT_FALSE(tabs()->isTabEnabled(1));
}

TEST_F(ReportRunTest, APausedRunContinuesAsAViewWithTheEditedFormulaEvenWithPrintChosen) {
    loadWithReport();
    runOption(1)->setChecked(true);
    tickFormulaBox();
    // With the formula box ticked the first click only reads the formula and stops before
    // printing.
    click("cmdRunReport");
    EXPECT_EQ(runCaption(), "Continue");
    EXPECT_EQ(closeCaption(), "&Cancel");
    auto* formulaBox = control<QCheckBox>("chkReturnSelectionRecord");
    EXPECT_FALSE(formulaBox->isChecked());
    EXPECT_FALSE(formulaBox->isEnabled());
    EXPECT_TRUE(contains(on("recordSelectionFormula")));
    EXPECT_FALSE(contains(on("printOut(-, -, -, -, -)")));

    control<QPlainTextEdit>("txtSelectionRecord")->setPlainText("{Orders.Country} = 'NZ'");
    // The second click writes the edited formula and always views, even though Print is chosen.
    click("cmdRunReport");
    EXPECT_EQ(runCaption(), "Run Report");
    EXPECT_EQ(closeCaption(), "&Close");
    EXPECT_TRUE(formulaBox->isEnabled());
    EXPECT_TRUE(contains(on("setRecordSelectionFormula(\"{Orders.Country} = 'NZ'\")")));
    EXPECT_FALSE(contains(on("printOut(-, -, -, -, -)")));
    EXPECT_EQ(tabs()->currentIndex(), 1);
}

TEST_F(ReportRunTest, CancelAtTheBreakEmptiesTheFormulaBoxWithoutAskingToExit) {
    loadWithReport();
    tickFormulaBox();
    click("cmdRunReport");
    // Counting calls now shows that cancelling makes no runtime call at all.
    const std::size_t calls = recording->calls.size();
    click("cmdClose");
    EXPECT_EQ(runCaption(), "Run Report");
    EXPECT_EQ(closeCaption(), "&Close");
    EXPECT_EQ(control<QPlainTextEdit>("txtSelectionRecord")->toPlainText(), "");
    EXPECT_TRUE(control<QCheckBox>("chkReturnSelectionRecord")->isEnabled());
    EXPECT_EQ(recording->calls.size(), calls);
    EXPECT_TRUE(presenter.shown.empty());
    // An empty endings list shows the cancel did not lead to ending the program.
    EXPECT_TRUE(endings.empty());
}

TEST_F(ReportRunTest, AnErrorInEitherStepShowsItsHintAndReturnsToBrowse) {
    struct Case {
        bool secondStep;
        std::string failingCall;
        long number;
        std::string hint;
    };
    // First-step failures use bare call names; second-step failures hit a call on the opened
    // report, so they are prefixed with on().
    const Case cases[] = {
        {false, "openReport", 20525, "Solution: This Report was created with a newer version"},
        {false, "table(Orders).setLogOnInfo", 20535, "User ID and Password may be Required"},
        {true, "setRecordSelectionFormula", 20515, "Solution: Open the Report in Crystal and then Run"},
        {true, "setRecordSelectionFormula", 20545, ""},
    };
    for (const Case& c : cases) {
        loadWithReport();
        // Failures are cleared before the first step so that only the step under test fails.
        recording->failures.clear();
        if (c.secondStep) {
            tickFormulaBox();
            click("cmdRunReport");
            ASSERT_EQ(runCaption(), "Continue");
        }
        presenter.shown.clear();
        recording->failures = {{c.secondStep ? on(c.failingCall) : c.failingCall, c.number}};
        click("cmdRunReport");
        EXPECT_EQ(runCaption(), "Run Report") << c.failingCall;
        EXPECT_EQ(closeCaption(), "&Close");
        EXPECT_EQ(control<QPlainTextEdit>("txtSelectionRecord")->toPlainText(), "");
        EXPECT_FALSE(tabs()->isTabEnabled(1));
        // A case with no hint is a cancel: nothing is shown, but the window still returns to
        // browsing.
        if (c.hint.empty()) {
            EXPECT_TRUE(presenter.shown.empty()) << "a cancel is silent";
            continue;
        }
        ASSERT_EQ(presenter.shown.size(), 1U) << c.failingCall;
        EXPECT_NE(presenter.shown[0].text.find("\r\r" + c.hint), std::string::npos)
            << presenter.shown[0].text;
        EXPECT_EQ(presenter.shown[0].style, 0);
    }
}

TEST_F(ReportRunTest, RefusedConnectionsOfTheReportOrASubreportStopTheRunWithTheirBox) {
    struct Case {
        bool mainConnects, subConnects, innerConnects;
        std::string firstLine;
    };
    const Case cases[] = {
        {false, true, true, "Unable to establish connection to database\n"},
        {true, false, true, "Unable to establish connection to database for SubReport\n"},
        {true, true, false, "Unable to establish connection to database for SubReport\n"},
    };
    for (const Case& c : cases) {
        // Cleared before loading so the one expected box is from this case.
        presenter.shown.clear();
        loadWithReport(false, c.mainConnects, c.subConnects, c.innerConnects);
        click("cmdRunReport");
        ASSERT_EQ(presenter.shown.size(), 1U);
        // Refusals in the report and in a subreport at either depth differ only in the first line.
        EXPECT_EQ(presenter.shown[0].text, c.firstLine +
                                               "\nPlease Check the following: \n\n        UserID\n        "
                                               "Password\n        Database DSN or Data Path");
        EXPECT_EQ(presenter.shown[0].title, "Failed Database Connection:");
        EXPECT_EQ(presenter.shown[0].style, 64);
        EXPECT_EQ(tabs()->currentIndex(), 0);
        // A refused connection stops the run before the viewer is touched.
        EXPECT_EQ(viewer->calls, std::vector<std::string>{});
    }
}

TEST_F(ReportRunTest, SavedDataIsRefreshedOnlyWhenTheUserSaysYes) {
    for (const int answer : {msgbox::AnswerYes, msgbox::AnswerNo}) {
        recording->calls.clear();
        presenter.shown.clear();
        loadWithReport(true);
        // answers is the queue of replies given to the boxes in turn.
        presenter.answers = {answer};
        click("cmdRunReport");
        ASSERT_EQ(presenter.shown.size(), 1U);
        EXPECT_EQ(presenter.shown[0].text, "This Report has Saved Data, Do you want to Refresh Data?");
        EXPECT_EQ(presenter.shown[0].title, "Report Contains Saved Data:");
        EXPECT_EQ(presenter.shown[0].style, 68);
        // Only Yes discards the saved data; the run goes on to the view either way.
        EXPECT_EQ(contains(on("discardSavedData")), answer == msgbox::AnswerYes);
        EXPECT_EQ(tabs()->currentIndex(), 1) << "the run goes on either way";
    }
}

TEST_F(ReportRunTest, NoSelectionOrAVanishedFileOpensNothing) {
    loadWithReport();
    // An empty name clears the selection, so the first click finds no report.
    control<FileList>("File1")->selectFile("");
    click("cmdRunReport");
    QFile::remove(QString::fromStdString(path));
    select("sales.rpt");
    click("cmdRunReport");
    EXPECT_EQ(messageTitles(),
              (std::vector<std::string>{"Report Selection Required:", "Invalid Report Path:"}));
    EXPECT_FALSE(contains("openReport(\"" + path + "\")"));
}

TEST_F(ReportRunTest, AViewerDataErrorShowsTheRunsBoxAndReturnsToBrowseButACancelIsSilent) {
    loadWithReport();
    // One error that shows a box and one cancel; both must bring the window back to browsing.
    const std::pair<long, bool> cases[] = {{runtime::errors::LogOnRefused, true},
                                           {runtime::errors::Cancelled, false}};
    for (const auto& [number, boxShown] : cases) {
        presenter.shown.clear();
        // The formula is read when the viewer lays the report out: a second step fails there.
        tickFormulaBox();
        click("cmdRunReport");
        control<QPlainTextEdit>("txtSelectionRecord")->setPlainText("{Orders.quantity} >>> 1");
        // The failure is raised when the viewer shows the report, after the second click wrote the
        // formula.
        viewer->failOnView = Error(number, "Report viewer", "reading the data failed");
        click("cmdRunReport");
        // Queued events are handled before the checks so the return to browsing is complete.
        QCoreApplication::processEvents();
        EXPECT_EQ(tabs()->currentIndex(), 0);
        EXPECT_FALSE(tabs()->isTabEnabled(1));
        EXPECT_EQ(runCaption(), "Run Report");
        EXPECT_EQ(control<QPlainTextEdit>("txtSelectionRecord")->toPlainText(), "");
        EXPECT_TRUE(control<QCheckBox>("chkReturnSelectionRecord")->isEnabled());
        ASSERT_EQ(presenter.shown.size(), boxShown ? 1U : 0U);
        if (boxShown) {
            EXPECT_NE(presenter.shown[0].text.find("User ID and Password may be Required"),
                      std::string::npos);
        }
    }
}

TEST_F(ReportRunTest, GetReportInfoWhileWaitingLeavesTheRunWithItsOwnReport) {
    loadWithReport();
    tickFormulaBox();
    click("cmdRunReport");
    // Selecting another report and reading its summary while paused must not change which report
    // the run continues with.
    select("other.rpt");
    click("cmdGetSummaryInformation");
    EXPECT_EQ(control<QTableWidget>("gridReportInformation")->rowCount(), 5);
    control<QPlainTextEdit>("txtSelectionRecord")->setPlainText("true");
    click("cmdRunReport");
    EXPECT_TRUE(contains(on("setRecordSelectionFormula(\"true\")")));
    EXPECT_FALSE(contains("report(" + reportsFolder() + "/other.rpt).setRecordSelectionFormula(\"true\")"));
}

TEST_F(ReportRunTest, ClicksWhileTheRuntimeWorksStartNothingAndDoNotCloseTheWindow) {
    loadWithReport();
    window->show();
    runOption(1)->setChecked(true);
    int opened = 0;
    // during runs inside each recorded runtime call; when the print happens the test clicks both
    // buttons and tries to close the window.
    recording->during = [&](const std::string& call) {
        if (call == "openReport")
            ++opened;
        if (call != on("printOut"))
            return;
        click("cmdRunReport");
        click("cmdGetSummaryInformation");
        window->close();
    };
    click("cmdRunReport");
    // Exactly one open proves the nested run click started nothing.
    EXPECT_EQ(opened, 1);
    // The close request made during the print is refused without asking, so no box and no ending
    // follow.
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(endings.empty());
    EXPECT_TRUE(presenter.shown.empty());
}

} // namespace
} // namespace qr::testing
