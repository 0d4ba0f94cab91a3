/*
 * Runs the main window over the real report runtime and the bundled example reports, so exports,
 * previews, prints, summaries and secured logons go through the runtime's own dialogs and engine.
 * RealRuntimeTest swaps in the runtime factory and the example folder, and loadShowing makes the
 * recording viewer export each shown report to shown.csv so its data can be read back.
 * RealViewerTest uses the real viewer widget instead and waits for its layout to finish. Modal
 * runtime dialogs are answered by whenModalOpens handlers registered before the click that opens
 * them.
 */
#include "../dialogs/ModalDriver.h"
#include "MainWindowFixture.h"
#include "reportrt/ReportApplication.h"
#include "reportrt/dialogs/QtRuntimeDialogs.h"
#include "support/FileContent.h"
#include "ui/dialogs/SecurityList.h"
#include "viewer/PageView.h"
#include "viewer/ReportViewerWidget.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace qr::testing {
namespace {

constexpr int CsvFormat = 5;

void exportCsv(runtime::Report& report, const QString& path) {
    // The batch export and the viewer double both write through this one function, so their output
    // can be compared.
    report.exportOptions().setDestinationType(1);
    report.exportOptions().setFormatType(CsvFormat);
    report.exportOptions().setDiskFileName(path.toStdString());
    report.exportReport(false);
}

// The window over the real runtime and the bundled examples; the viewer double reads the shown
// report's data into a CSV file, as laying it out would.
class RealRuntimeTest : public MainWindowTest {
  protected:
    RealRuntimeTest() {
        // The runtime's dialogs are parented to the widget the window passes in.
        runtimeFactory = [](QWidget* parent) {
            return reportrt::createReportApplication(std::make_shared<reportrt::QtRuntimeDialogs>(parent));
        };
        preferences.DefaultReportLocation = QUILLRUN_SOURCE_DIR "/examples";
    }
    void loadShowing() {
        load();
        // viewer is set only once load has run the viewer factory, so the hook can only be fitted
        // afterwards.
        viewer->readData = [this](runtime::Report& report) { exportCsv(report, shown()); };
    }
    QString shown() const { return folder.filePath("shown.csv"); }
    QString viewedText() const { return QString::fromUtf8(contentOf(shown())); }
};

TEST_F(RealRuntimeTest, AnExportThroughTheRuntimesDialogWritesWhatTheBatchExportWrites) {
    preferences.DefaultReportRunType = "EXPORT";
    load();
    select("sales.rpt");
    const QString interactive = folder.filePath("interactive.csv");
    whenModalOpens([&](QWidget* dialog) {
        auto* formats = dialog->findChild<QComboBox*>("formats");
        // The format entry is found by its data, not by its position in the list.
        formats->setCurrentIndex(formats->findData(CsvFormat));
        dialog->findChild<QLineEdit*>("fileName")->setText(interactive);
        dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    click("cmdRunReport");
    // The run through the runtime's export dialog must end with only the completion message.
    ASSERT_EQ(presenter.shown.size(), 1U) << presenter.shown[0].text;
    EXPECT_EQ(presenter.shown[0].text, "Export Process Complete ...");

    // A second application, made without runtime dialogs, gives the batch result to compare
    // against.
    const auto application = reportrt::createReportApplication();
    const QString batch = folder.filePath("batch.csv");
    exportCsv(*application->openReport(QUILLRUN_SOURCE_DIR "/examples/sales.rpt"), batch);
    // Without this check, two failed exports that both wrote empty files would compare equal.
    EXPECT_FALSE(contentOf(batch).isEmpty());
    EXPECT_EQ(contentOf(interactive), contentOf(batch));
}

// The real viewer on the Preview tab.
class RealViewerTest : public RealRuntimeTest {
  protected:
    RealViewerTest() {
        viewerFactory = [this](QWidget* parent) {
            // The widget is parented to the window, which owns it; shownIn keeps a pointer for the
            // layout checks.
            shownIn = new viewer::ReportViewerWidget(parent);
            return shownIn;
        };
    }
    // Lets the layout run to its end, bounded.
    void waitForLayout() {
        QElapsedTimer clock;
        clock.start();
        // Events are processed in slices of up to 50 ms until the viewer is no longer busy or 20
        // seconds have passed.
        do
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        while (shownIn->isBusy() && clock.elapsed() < 20000);
        // One more pass handles the events posted as the layout finished.
        QCoreApplication::processEvents();
    }
    viewer::ReportViewerWidget* shownIn = nullptr;
};

TEST_F(RealViewerTest, AViewRunShowsThePagesAndAWrongPasswordGoesBackWithTheBox) {
    load();
    select("sales.rpt");
    click("cmdRunReport");
    waitForLayout();
    EXPECT_TRUE(presenter.shown.empty()) << presenter.shown[0].text;
    // A good run switches to the preview tab, index 1, with at least one page laid out.
    EXPECT_EQ(control<QTabWidget>("vseMainTab")->currentIndex(), 1);
    EXPECT_GT(shownIn->pageView().pageCount(), 0);

    control<QTabWidget>("vseMainTab")->setCurrentIndex(0);
    select("sales-secured.rpt");
    // Security type 3 with a wrong password makes the logon fail.
    control<SecurityList>("cboDBSecurity")->setValue("3");
    control<QLineEdit>("txtUserID")->setText("analyst");
    control<QLineEdit>("txtPassword")->setText("wrong-pw");
    control<QLineEdit>("txtDBPassword")->setText("sales-db-pw");
    click("cmdRunReport");
    waitForLayout();
    ASSERT_EQ(presenter.shown.size(), 1U);
    EXPECT_NE(presenter.shown[0].text.find("Error Number  20535\r"), std::string::npos)
        << presenter.shown[0].text;
    // The failure returns to the first tab and disables the preview tab.
    EXPECT_EQ(control<QTabWidget>("vseMainTab")->currentIndex(), 0);
    EXPECT_FALSE(control<QTabWidget>("vseMainTab")->isTabEnabled(1));
}

TEST_F(RealRuntimeTest, CancellingTheRuntimesPrintDialogEndsTheRunSilently) {
    preferences.DefaultReportRunType = "PRINT";
    load();
    select("sales.rpt");
    bool asked = false;
    whenModalOpens([&](QWidget* dialog) {
        asked = true;
        // Closing the print dialog counts as cancelling it.
        dialog->close();
    });
    click("cmdRunReport");
    EXPECT_TRUE(asked);
    EXPECT_TRUE(presenter.shown.empty()) << presenter.shown[0].text;
    // The run button is back to its idle caption.
    EXPECT_EQ(control<QPushButton>("cmdRunReport")->text(), "Run Report");
}

TEST_F(RealRuntimeTest, GetReportInfoReadsTheSummaryWithoutLoggingOn) {
    load();
    select("sales-secured.rpt");
    click("cmdGetSummaryInformation");
    auto* grid = control<QTableWidget>("gridReportInformation");
    // Five summary rows are read even though no credentials are set, and no message appears.
    ASSERT_EQ(grid->rowCount(), 5);
    EXPECT_EQ(grid->item(0, 1)->text(), "Orders by customer (database password and workgroup)");
    EXPECT_EQ(grid->item(3, 1)->text(), "Tabular");
    EXPECT_TRUE(presenter.shown.empty());
}

TEST_F(RealRuntimeTest, AnEditedSelectionFormulaFiltersWhatIsShown) {
    loadShowing();
    select("sales.rpt");
    click("cmdRunReport");
    const QString everything = viewedText();
    ASSERT_TRUE(everything.contains("Almhof Bakery")) << everything.toStdString();

    control<QTabWidget>("vseMainTab")->setCurrentIndex(0);
    // With this box ticked, the first click stops before running, and the button reads Continue
    // until the edited formula is run.
    control<QCheckBox>("chkReturnSelectionRecord")->setChecked(true);
    click("cmdRunReport");
    ASSERT_EQ(control<QPushButton>("cmdRunReport")->text(), "Continue");
    control<QPlainTextEdit>("txtSelectionRecord")->setPlainText("{Customers.name} = \"Apfelhaus\"");
    click("cmdRunReport");
    const QString filtered = viewedText();
    EXPECT_TRUE(presenter.shown.empty()) << presenter.shown[0].text;
    // The first line is the CSV header; each of the 12 rows left must name the chosen customer.
    const QStringList rows = filtered.split('\n', Qt::SkipEmptyParts).mid(1);
    EXPECT_EQ(rows.size(), 12);
    for (const QString& row : rows)
        EXPECT_TRUE(row.contains(",Apfelhaus,")) << row.toStdString();
}

TEST_F(RealRuntimeTest, ASecuredReportRefusesAWrongPasswordAndRunsWithTheRightOne) {
    preferences.DefaultConnectionType = "3";
    preferences.DefaultUserID = "analyst";
    preferences.DefaultDatabasePassword = "sales-db-pw";
    for (const auto& [password, refused] :
         std::vector<std::pair<std::string, bool>>{{"wrong-pw", true}, {"analyst-pw", false}}) {
        // Each pass starts with no messages and no shown.csv, so results from the earlier pass
        // cannot satisfy this one.
        presenter.shown.clear();
        QFile::remove(shown());
        preferences.DefaultPassword = password;
        // Removing the user hive drops the settings saved by the earlier pass, so this load again
        // answers the preferences dialog with the current password.
        QFile::remove(folder.filePath("hives/user.hive"));
        loadShowing();
        select("sales-secured.rpt");
        click("cmdRunReport");
        // Lets queued work from the run finish before the checks.
        QCoreApplication::processEvents();
        if (refused) {
            ASSERT_EQ(presenter.shown.size(), 1U);
            EXPECT_NE(presenter.shown[0].text.find("Error Number  20535\r"), std::string::npos)
                << presenter.shown[0].text;
            EXPECT_NE(presenter.shown[0].text.find("User ID and Password may be Required"),
                      std::string::npos);
            EXPECT_EQ(control<QTabWidget>("vseMainTab")->currentIndex(), 0);
        } else {
            EXPECT_TRUE(presenter.shown.empty()) << presenter.shown[0].text;
            EXPECT_FALSE(viewedText().isEmpty());
            EXPECT_EQ(control<QTabWidget>("vseMainTab")->currentIndex(), 1);
        }
    }
}

} // namespace
} // namespace qr::testing
