/*
 * Tests the report-browsing side of the main window through the shared MainWindowTest fixture.
 * Each test adds report files, loads the window, drives its controls by object name and checks
 * what the recording runtime, the message presenter and the launcher received. The tests cover the
 * summary grid and its errors, how each security choice enables and clears the credential fields,
 * a drive that cannot be read, and a double-click that starts the designer. presenter.shown keeps
 * every box shown since the test began, so expected counts add up within a test.
 */
#include "MainWindowFixture.h"
#include "ui/dialogs/SecurityList.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace qr::testing {
namespace {

using ReportBrowserTest = MainWindowTest;

// Turns each grid row into a (label, value) pair so a whole grid compares against one expected
// vector; item() is used unchecked, so every cell in both columns must exist.
std::vector<std::pair<QString, QString>> rowsOf(QTableWidget* grid) {
    std::vector<std::pair<QString, QString>> rows;
    for (int row = 0; row < grid->rowCount(); ++row)
        rows.emplace_back(grid->item(row, 0)->text(), grid->item(row, 1)->text());
    return rows;
}

TEST_F(ReportBrowserTest, GetReportInfoShowsFiveWholeRowsAndAFileClickEmptiesThem) {
    // A value holding "|" keeps its tail.
    const std::string path = addReport("a|b.rpt");
    addReport("other.rpt");
    load();
    auto* grid = control<QTableWidget>("gridReportInformation");
    // With nothing selected the click shows only the selection-required box and fills no rows.
    click("cmdGetSummaryInformation");
    ASSERT_EQ(presenter.shown.size(), 1U);
    EXPECT_EQ(presenter.shown[0].title, "Report Selection Required:");
    EXPECT_EQ(presenter.shown[0].style, 64);

    select("a|b.rpt");
    click("cmdGetSummaryInformation");
    // The expected values are built from the full path, not the file name, and the five rows must
    // come in exactly this order.
    const QString name = QString::fromStdString(path);
    const std::vector<std::pair<QString, QString>> expected = {
        {"Title", "title of " + name},       {"Author", "author of " + name},
        {"Comments", "comments of " + name}, {"Template", "templateName of " + name},
        {"Subject", "subject of " + name},
    };
    EXPECT_EQ(rowsOf(grid), expected);
    // Reading a summary must not set any logon on the report.
    EXPECT_FALSE(contains("report(" + path + ").database")) << "no logon for a summary";

    // Selecting another file clears the grid without any click.
    select("other.rpt");
    EXPECT_EQ(grid->rowCount(), 0);
}

TEST_F(ReportBrowserTest, SummaryErrorsShowTheirHintAndAMissingFileItsOwnBox) {
    const std::string path = addReport("sales.rpt");
    load();
    select("sales.rpt");
    // failures maps a recorded call name to the error number the recording runtime raises when
    // that call is made; here reading the title fails.
    recording->failures = {{"report(" + path + ").title", 20525}};
    click("cmdGetSummaryInformation");
    ASSERT_EQ(presenter.shown.size(), 1U);
    // The hint follows the error text after two carriage returns, so the search includes them.
    EXPECT_NE(presenter.shown[0].text.find("\r\rSolution: This Report was created with a newer version"),
              std::string::npos);
    EXPECT_EQ(presenter.shown[0].style, 0);

    // With this number the failure shows no box, so the count stays at one.
    recording->failures = {{"openReport", 20545}};
    click("cmdGetSummaryInformation");
    EXPECT_EQ(presenter.shown.size(), 1U) << "a cancel stays silent";

    // The file vanishes after it was selected: the path check runs first and shows its own box
    // instead of an error from the runtime.
    QFile::remove(QString::fromStdString(path));
    click("cmdGetSummaryInformation");
    ASSERT_EQ(presenter.shown.size(), 2U);
    EXPECT_EQ(presenter.shown[1].text, "Invalid Report Path\n\nPlease Reselect your Report.");
    EXPECT_EQ(presenter.shown[1].title, "Invalid Report Path:");
}

TEST_F(ReportBrowserTest, EachSecurityTypeEmptiesTheFieldsAndEnablesWhatItNeeds) {
    load();
    struct Case {
        int row;
        bool user, password, dbPassword;
    };
    // Each row index of the security list maps to which credential fields it enables; the labels
    // follow their fields.
    const Case cases[] = {
        {0, false, false, false}, {1, false, false, true}, {2, true, true, false},
        {3, true, true, true},    {4, true, true, false},  {5, false, false, false},
    };
    auto* list = control<SecurityList>("cboDBSecurity");
    ASSERT_EQ(list->count(), 6);
    EXPECT_EQ(list->itemText(3), "Access DB & WG Security");
    for (const Case& c : cases) {
        // Fields are filled before each choice so that clearing them can be seen.
        for (const char* field : {"txtUserID", "txtPassword", "txtDBPassword"})
            control<QLineEdit>(field)->setText("typed");
        // activated is emitted by hand because QComboBox emits it only for user interaction, not
        // for setCurrentIndex.
        list->setCurrentIndex(c.row);
        emit list->activated(c.row);
        EXPECT_EQ(control<QLineEdit>("txtUserID")->isEnabled(), c.user) << c.row;
        EXPECT_EQ(control<QLabel>("lblUserID")->isEnabled(), c.user) << c.row;
        EXPECT_EQ(control<QLineEdit>("txtPassword")->isEnabled(), c.password) << c.row;
        EXPECT_EQ(control<QLineEdit>("txtDBPassword")->isEnabled(), c.dbPassword) << c.row;
        EXPECT_EQ(control<QLabel>("lblDBPassword")->isEnabled(), c.dbPassword) << c.row;
        for (const char* field : {"txtUserID", "txtPassword", "txtDBPassword"})
            EXPECT_EQ(control<QLineEdit>(field)->text(), "") << c.row << field;
    }
}

TEST_F(ReportBrowserTest, AnUnreadableDriveSaysSoAndEmptiesTheFolderList) {
    addReport("sales.rpt");
    load();
    auto* drives = control<QComboBox>("Drive1");
    // Choosing index 1 must end in the unavailable-drive box, with no title.
    drives->setCurrentIndex(1);
    emit drives->activated(1);
    ASSERT_EQ(presenter.shown.size(), 1U);
    EXPECT_EQ(presenter.shown[0].text, "The Selected Drive is not available\n\nPlease Reselect the Drive:");
    EXPECT_EQ(presenter.shown[0].style, 0);
    EXPECT_EQ(presenter.shown[0].title, "");
    // The folder list is emptied and the file list follows it to zero entries.
    EXPECT_EQ(control<FolderList>("Dir1")->path(), "");
    EXPECT_EQ(control<FileList>("File1")->count(), 0);
    EXPECT_EQ(drives->currentIndex(), 1) << "the chosen drive stays shown";

    // Going back to index 0 lists the root folder again, so the failed drive left nothing stuck.
    drives->setCurrentIndex(0);
    emit drives->activated(0);
    EXPECT_EQ(control<FolderList>("Dir1")->path(), "/");
}

TEST_F(ReportBrowserTest, DoubleClickHandsTheReportPathToTheDesignerAsOneArgument) {
    // An empty file is enough for a designer path that must exist.
    QFile designer(folder.filePath("designer"));
    ASSERT_TRUE(designer.open(QIODevice::WriteOnly));
    designer.close();
    // The name holds shell characters and quotes; it must reach the designer unchanged as a single
    // argument.
    const std::string path = addReport("sales $(touch x); 'q'.rpt");
    struct Case {
        std::string reportWriter;
        std::size_t launches;
    };
    // Only the last case names an existing file, so only it may launch: an empty, a short and a
    // missing path start nothing.
    const Case cases[] = {
        {"", 0},
        {"ab", 0},
        {folder.filePath("no-such-designer").toStdString(), 0},
        {designer.fileName().toStdString(), 1},
    };
    for (const Case& c : cases) {
        preferences.ReportWriter = c.reportWriter;
        // Removing the stored settings file makes each load start without what the previous case
        // left behind.
        QFile::remove(folder.filePath("hives/user.hive"));
        launcher.requests.clear();
        load();
        auto* files = control<FileList>("File1");
        select("sales $(touch x); 'q'.rpt");
        emit files->itemDoubleClicked(files->currentItem());
        ASSERT_EQ(launcher.requests.size(), c.launches) << c.reportWriter;
    }
    // requests was cleared in each case, so the only entry left is the one from the existing
    // designer.
    EXPECT_EQ(launcher.requests[0].target, designer.fileName().toStdString());
    EXPECT_EQ(launcher.requests[0].arguments, std::vector<std::string>{path});
    EXPECT_EQ(launcher.requests[0].showCommand, 3);
    EXPECT_TRUE(presenter.shown.empty());
}

} // namespace
} // namespace qr::testing
