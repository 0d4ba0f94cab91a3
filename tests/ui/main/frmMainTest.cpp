/*
 * Tests the main window itself: how load presets it from stored preferences and leaves it
 * browsing, its captions, tooltips and menus, the single-instance check, the exit question, user
 * preferences, a settings store that cannot be opened, resizing and the Tab order. Load reads the
 * run option, printer prompt, security choice and credentials from preferences; the menus open
 * help, launch programs or the runtime's printer setup; every way of closing asks first. Results
 * are read from controls by object name and from the fixture's recorders: presenter, launcher,
 * help, endings and preferencesShown.
 */
#include "MainWindowFixture.h"
#include "support/Mnemonics.h"
#include "ui/dialogs/SecurityList.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionComboBox>
#include <QTabWidget>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace qr::testing {
namespace {

using frmMainTest = MainWindowTest;

TEST_F(frmMainTest, LoadPresetsTheWindowFromTheStoredPreferences) {
    struct Case {
        Preferences stored;
        int runOption;
        bool printerPrompt;
        QString security;
        bool userEnabled;
        bool dbPasswordEnabled;
    };
    // The first three fields are run type, printer prompt and connection type; only exact upper
    // case "PRINT", "EXPORT" and "TRUE" match, so "print" falls back to View and "TRUE " leaves
    // the prompt off, and an empty type gives "0".
    const Case cases[] = {
        {{"PRINT", "TRUE", "4", "sa", "pw", "dbpw"}, 1, true, "4", true, false},
        {{"print", "TRUE ", "", "sa", "pw", "dbpw"}, 0, false, "0", false, false},
        {{"EXPORT", "", "1", "sa", "pw", "dbpw"}, 2, false, "1", false, true},
        {{"", "FALSE", "3", "sa", "pw", "dbpw"}, 0, false, "3", true, true},
    };
    for (const Case& c : cases) {
        preferences = c.stored;
        addReport("sales.rpt");
        load();
        SCOPED_TRACE(c.stored.DefaultReportRunType + "/" + c.stored.DefaultPrinterSelection + "/" +
                     c.stored.DefaultConnectionType);
        EXPECT_TRUE(runOption(c.runOption)->isChecked());
        EXPECT_EQ(control<QCheckBox>("chkPrinterSelection")->isChecked(), c.printerPrompt);
        // Security "4" enables only the user fields, "1" only the DB password, "3" both and "0"
        // neither.
        EXPECT_EQ(control<SecurityList>("cboDBSecurity")->value(), c.security);
        EXPECT_EQ(control<QLineEdit>("txtUserID")->isEnabled(), c.userEnabled);
        EXPECT_EQ(control<QLineEdit>("txtDBPassword")->isEnabled(), c.dbPasswordEnabled);
        // The stored credentials show even in disabled fields.
        EXPECT_EQ(control<QLineEdit>("txtUserID")->text(), "sa");
        EXPECT_EQ(control<QLineEdit>("txtPassword")->text(), "pw");
        EXPECT_EQ(control<QLineEdit>("txtDBPassword")->text(), "dbpw");
        // The next case starts from a first run again.
        QDir(folder.filePath("hives")).removeRecursively();
        QDir(folder.path()).mkpath("hives");
    }
}

TEST_F(frmMainTest, LoadLeavesTheWindowInTheBrowseStateAtTheDefaultFolder) {
    addReport("sales.rpt");
    addReport("notes.txt");
    load();
    // The window's title is the one claimed for the instance check.
    EXPECT_EQ(instance.claimedTitle, "Quillrun - Zudederu");
    EXPECT_EQ(window->windowTitle(), "Quillrun - Zudederu");
    auto* tabs = control<QTabWidget>("vseMainTab");
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_FALSE(tabs->isTabEnabled(1));
    EXPECT_EQ(control<QPushButton>("cmdRunReport")->text(), "Run Report");
    EXPECT_EQ(control<QPushButton>("cmdClose")->text(), "&Close");
    EXPECT_EQ(control<QLabel>("msStatusBarPanel1")->text(),
              "Note: To set the default report location, select User Settings from the File Menu.");
    EXPECT_EQ(control<FolderList>("Dir1")->path().toStdString(), reportsFolder());
    auto* files = control<FileList>("File1");
    // Only the .rpt file is listed; notes.txt is filtered out.
    ASSERT_EQ(files->count(), 1);
    EXPECT_EQ(files->item(0)->text(), "sales.rpt");
    EXPECT_EQ(preferencesShown, 1) << "a first run asks for the preferences";
    EXPECT_TRUE(endings.empty());
}

TEST_F(frmMainTest, ControlsCarryTheirCaptionsAndToolTips) {
    load();
    struct Case {
        const char* name;
        QString text;
        QString toolTip;
    };
    const Case cases[] = {
        {"lblSelectDrive", "Select Drive", ""},
        {"Drive1", "", "Click Here to Select Report Drive"},
        {"lblSelectFolder", "Select Folder", ""},
        {"Dir1", "", "Find Report Folder and Select"},
        {"lblSelectReport", "Select Report", ""},
        {"File1", "", "Locate Desired Report Here"},
        {"cmdGetSummaryInformation", "Get Report Info.", ""},
        {"lblSelectionCriteria", "Selection Formula", ""},
        {"chkReturnSelectionRecord", "Return Report Selection Formula", ""},
        {"lblDatabase", "Security:", ""},
        {"lblUserID", "User ID:", ""},
        {"lblPassword", "User Password:", ""},
        {"lblDBPassword", "DB Password:", ""},
        {"chkPrinterSelection", "Prompt for Printer Selection", ""},
        {"cmdRunReport", "Run Report", "Click Here to Run Report"},
        {"cmdClose", "&Close", "Click To Close"},
    };
    for (const Case& c : cases) {
        QWidget* widget = control<QWidget>(c.name);
        ASSERT_TRUE(widget);
        // A widget without a text property counts as having an empty caption.
        const QVariant text = widget->property("text");
        EXPECT_EQ(text.isValid() ? text.toString() : QString(), c.text) << c.name;
        EXPECT_EQ(widget->toolTip(), c.toolTip) << c.name;
    }
    QStringList runOptions;
    for (int index = 0; index < 3; ++index)
        runOptions << runOption(index)->text();
    EXPECT_EQ(runOptions, (QStringList{"View", "Print", "Export"}));
    auto* tabs = control<QTabWidget>("vseMainTab");
    EXPECT_EQ(tabs->tabText(0), "Report Selection");
    EXPECT_EQ(tabs->tabText(1), "Preview");
    auto* innerTabs = control<QTabWidget>("vseTab");
    EXPECT_EQ(innerTabs->tabText(0), "Report Information");
    EXPECT_EQ(innerTabs->tabText(1), "Record Selection Criteria");
}

TEST_F(frmMainTest, AnotherInstanceEndsTheLoadAndARefusedCheckEndsItAsAFailure) {
    // With another instance running, load ends with status 0 before anything else runs.
    instance.unique = false;
    load();
    ASSERT_EQ(endings.size(), 1U);
    EXPECT_EQ(endings[0].status, 0);
    EXPECT_EQ(preferencesShown, 0) << "nothing of the load runs";
    EXPECT_TRUE(presenter.shown.empty());

    endings.clear();
    // A refused check ends with status 69 and a box whose text starts with the procedure name and
    // error number.
    instance.refuse = true;
    load();
    ASSERT_EQ(endings.size(), 1U);
    EXPECT_EQ(endings[0].status, 69);
    ASSERT_EQ(presenter.shown.size(), 1U);
    EXPECT_EQ(presenter.shown[0].text.rfind(
                  "Error Occurred in Procedure:  MainMenu.CheckUnique\rError Number:  5\r", 0),
              0U);
}

TEST_F(frmMainTest, CloseAsksAndOnlyYesEndsTheProgram) {
    load();
    window->show();
    // The reply No keeps the window open and ends nothing.
    presenter.answers = {msgbox::AnswerNo};
    window->close();
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(endings.empty());
    ASSERT_EQ(presenter.shown.size(), 1U);
    EXPECT_EQ(presenter.shown[0].text, "Are you sure you want to exit System!");
    EXPECT_EQ(presenter.shown[0].title, "Close Option");
    EXPECT_EQ(presenter.shown[0].style, 532);

    // Menu Exit and the Close button each ask too; with the answers queued they get No twice, and
    // the window's close gets Yes, making four boxes in all.
    presenter.answers = {msgbox::AnswerNo, msgbox::AnswerNo, msgbox::AnswerYes};
    trigger("mnuExit");
    click("cmdClose");
    EXPECT_TRUE(endings.empty());
    window->close();
    EXPECT_EQ(presenter.shown.size(), 4U);
    ASSERT_EQ(endings.size(), 1U);
    EXPECT_EQ(endings[0].status, 0);
    EXPECT_FALSE(window->isVisible());
}

TEST_F(frmMainTest, MenusCarryTheirTextsAndStartHelpAndPrograms) {
    load();
    const std::pair<const char*, QString> menus[] = {
        {"mnuFilePrinterSetup", "&Printer Setup"},
        {"mnuDefaultReport", "User Preferences"},
        {"mnuSetAccessWorkgroup", "Set Microsoft Access Workgroup Security"},
        {"mnuExit", "&Exit"},
        {"mnuFileContents", "Contents"},
        {"mnuHelpTC", "&Orvane Web Site"},
    };
    for (const auto& [name, text] : menus)
        EXPECT_EQ(control<QAction>(name)->text(), text) << name;
    EXPECT_EQ(control<QAction>("mnuFileContents")->shortcut(), QKeySequence(Qt::Key_F1));

    trigger("mnuFileContents");
    // F1 Contents opens the help file from the program's folder.
    EXPECT_EQ(help.shown, std::vector<std::string>{"/opt/quillrun/bin/QuillrunSTD.html"});
    trigger("mnuSetAccessWorkgroup");
    trigger("mnuHelpTC");
    ASSERT_EQ(launcher.requests.size(), 2U);
    EXPECT_EQ(launcher.requests[0].target, "/opt/quillrun/bin/quillrun-workgroup");
    EXPECT_TRUE(launcher.requests[0].arguments.empty());
    // Both launches use show command 1, the workgroup tool with no arguments and the web site by
    // the window's own address.
    EXPECT_EQ(launcher.requests[0].showCommand, 1) << "without parameters the normal show command";
    EXPECT_EQ(launcher.requests[1].target, window->webSiteAddress());
    EXPECT_EQ(launcher.requests[1].showCommand, 1);
}

TEST_F(frmMainTest, MnemonicsAreTheMenusAndTheCloseButtonsEachOnce) {
    load();
    // &File, &Help and &Close; &Printer Setup, &User Settings, &Exit; &Orvane Web Site.
    const std::map<std::string, std::string> expected{
        {"window", "CFH"}, {"mnuFile", "EPU"}, {"mnuFileUserSettings", ""}, {"mnuHelp", "O"}};
    EXPECT_EQ(mnemonics(*window), expected);
}

TEST_F(frmMainTest, PrinterSetupIsTheRuntimesForEveryReportOfTheSession) {
    load();
    trigger("mnuFilePrinterSetup");
    // The session-wide setup passes 0 rather than a report.
    EXPECT_TRUE(contains("printerSetup(0)"));
    // No busy cursor may be left behind once setup returns.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(presenter.shown.empty());
}

TEST_F(frmMainTest, UserPreferencesMovesTheBrowserOnlyToAFolderThatExists) {
    addReport("sales.rpt");
    load();
    QDir(folder.path()).mkpath("elsewhere");
    // A missing folder leaves the browser at the reports folder; an existing one moves it there.
    const std::pair<std::string, std::string> cases[] = {
        {folder.filePath("gone").toStdString(), reportsFolder()},
        {folder.filePath("elsewhere").toStdString(), folder.filePath("elsewhere").toStdString()},
    };
    for (const auto& [chosen, shown] : cases) {
        preferences.DefaultReportLocation = chosen;
        trigger("mnuDefaultReport");
        EXPECT_EQ(control<FolderList>("Dir1")->path().toStdString(), shown);
    }
    // Three counts the first-run dialog at load plus the two menu triggers.
    EXPECT_EQ(preferencesShown, 3);
    EXPECT_TRUE(presenter.shown.empty());
}

TEST_F(frmMainTest, AnUnusableSettingsKeyEndsTheProgramWithAStatus) {
    load();
    // The hive becomes a folder: the key can be neither opened nor created.
    QFile::remove(folder.filePath("hives/user.hive"));
    QDir(folder.path()).mkpath("hives/user.hive");
    trigger("mnuDefaultReport");
    ASSERT_EQ(endings.size(), 1U);
    // Ending with status 73 follows a box titled for the settings that could not be opened.
    EXPECT_EQ(endings[0].status, 73);
    ASSERT_FALSE(presenter.shown.empty());
    EXPECT_EQ(presenter.shown.back().title, "Cannot Open Registry Settings:");
}

TEST_F(frmMainTest, ResizingGivesTheHeightToTheListsAndTabsWithoutOverflowOnAWideWindow) {
    load();
    window->resize(900, 600);
    window->show();
    QCoreApplication::processEvents();
    auto* dir = control<QWidget>("Dir1");
    auto* files = control<QWidget>("File1");
    auto* tab = control<QWidget>("vseTab");
    auto* run = control<QWidget>("cmdRunReport");
    // Positions are taken after a first layout at 900 by 600 so the later change is 2100 wide and
    // 200 high.
    const QRect dirBefore = dir->geometry(), filesBefore = files->geometry(), tabBefore = tab->geometry();
    const QPoint runBefore = run->mapTo(window.get(), QPoint());

    // Wide enough that twips sums would overflow 16 bits.
    window->resize(3000, 800);
    QCoreApplication::processEvents();
    // The folder list takes all 200 pixels of height and none of the width.
    EXPECT_EQ(dir->height() - dirBefore.height(), 200) << "the folder list takes the whole change";
    EXPECT_EQ(dir->width(), dirBefore.width());
    // The file list and the tabs split the 200 pixels, within one pixel for rounding.
    EXPECT_NEAR(files->height() - filesBefore.height(), 100, 1) << "the report list takes half";
    EXPECT_NEAR(tab->height() - tabBefore.height(), 100, 1) << "the tabs take half";
    EXPECT_EQ(files->width() - filesBefore.width(), 2100);
    const QPoint runAfter = run->mapTo(window.get(), QPoint());
    // The run button moves with the bottom-right corner by the full change in both directions.
    EXPECT_EQ(runAfter - runBefore, QPoint(2100, 200)) << "the buttons move with the corner";
    EXPECT_TRUE(presenter.shown.empty());
}

TEST_F(frmMainTest, TheSecurityListShowsItsLongestEntryWhole) {
    load();
    window->show();
    auto* list = control<SecurityList>("cboDBSecurity");
    // Value "3" is selected; its edit area must be at least as wide as the rendered text.
    list->setValue("3");
    QCoreApplication::processEvents();
    QStyleOptionComboBox option;
    option.initFrom(list);
    const QRect text =
        list->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, list);
    EXPECT_GE(text.width(), list->fontMetrics().horizontalAdvance(list->currentText()))
        << list->currentText().toStdString() << " is cut off";
}

// The controls Tab reaches, in order, skipping what Qt skips (hidden widgets and those that hand their
// focus on); a tab bar is named by its tab widget.
static std::string tabStops(QWidget* window) {
    QStringList stops;
    for (QWidget* widget = window->nextInFocusChain(); widget != window;
         widget = widget->nextInFocusChain()) {
        if (!(widget->focusPolicy() & Qt::TabFocus) || !widget->isVisibleTo(window) || widget->focusProxy())
            continue;
        // A control array member gets its Index appended, e.g. optRunOptions with Index 1 gives
        // "optRunOptions1".
        const QVariant index = widget->property("Index");
        // Qt gives a QTabWidget's tab bar this object name, so the bar is reported under its tab
        // widget's name.
        const bool tabBar = widget->objectName() == "qt_tabwidget_tabbar";
        stops << (tabBar ? widget->parentWidget()->objectName() : widget->objectName()) +
                     (index.isValid() ? QString::number(index.toInt()) : QString());
    }
    return stops.join(' ').toStdString();
}

TEST_F(frmMainTest, TabMovesThroughTheControlsInTheOrderOfARun) {
    load();
    window->show();
    QCoreApplication::processEvents();
    // The stops from the security list to Close are the same whichever inner tab is shown.
    const std::string credentialsToClose =
        "cboDBSecurity txtUserID txtPassword txtDBPassword chkPrinterSelection "
        "optRunOptions0 optRunOptions1 optRunOptions2 cmdRunReport cmdClose";
    EXPECT_EQ(tabStops(window.get()), "vseMainTab Drive1 Dir1 File1 vseTab cmdGetSummaryInformation "
                                      "gridReportInformation " +
                                          credentialsToClose);
    // On the second inner tab the formula controls replace the summary button and grid in the
    // order.
    control<QTabWidget>("vseTab")->setCurrentIndex(1);
    EXPECT_EQ(tabStops(window.get()), "vseMainTab Drive1 Dir1 File1 vseTab chkReturnSelectionRecord "
                                      "txtSelectionRecord " +
                                          credentialsToClose);
    // Without tabChangesFocus, Tab would type a tab into the formula instead of moving on.
    EXPECT_TRUE(control<QPlainTextEdit>("txtSelectionRecord")->tabChangesFocus())
        << "Tab leaves the formula box";
}
} // namespace
} // namespace qr::testing
