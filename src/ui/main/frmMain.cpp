/*
 * Builds and wires the main window. The constructor builds the controls and menus, and Form_Load,
 * called afterwards, makes the single-instance check, creates ReportApplication and fills the
 * fields from the user settings, so every handler that uses the runtime depends on Form_Load
 * having run. Nearly every signal goes through trapped, which drops the event while busy_ is set
 * and turns a ProgramEnd into a program end and any other std::exception into a message box.
 * Closing asks for confirmation and then releases the subreport, the report and the application in
 * that order. The Preview tab is enabled only by a View run and locked again whenever the user
 * goes back to the Selection tab or the viewer reports an error.
 */
#include "ui/main/frmMain.h"

#include "api/Error.h"
#include "api/ReportRuntime.h"
#include "ui/dialogs/NamedWidgets.h"
#include "ui/dialogs/SecurityList.h"
#include "ui/dialogs/Twips.h"
#include "ui/main/EvenGrowthLayout.h"
#include "ui/main/Hourglass.h"
#include "ui/main/SummaryGrid.h"
#include "util/AsError.h"
#include "util/ProgramEnd.h"
#include "util/Text.h"
#include "util/funcMsgBox.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace qr {

namespace {

// The tab indices follow the order of addTab in buildControls: Selection is added first, Preview
// second.
constexpr int SelectionTab = 0;
constexpr int PreviewTab = 1;

} // namespace

// The settings lambda reads File1, which buildControls creates later in this constructor body, so
// it works only once construction has finished.
frmMain::frmMain(MainWindowServices services)
    : services_(std::move(services)),
      settings_({services_.registry, services_.systemVersion, services_.newPreferencesDialog,
                 [this] { return File1->path().toStdString(); }}) {
    setObjectName("frmMain");
    setWindowTitle("Quillrun Zudederu");
    buildControls();
    buildMenus();
}

frmMain::~frmMain() = default;

void frmMain::buildControls() {
    auto* vseTabDesign = named<QWidget>("vseTabDesign");
    auto* vseTabPreview = named<QWidget>("vseTabPreview");
    vseMainTab = named<QTabWidget>("vseMainTab");
    vseMainTab->addTab(vseTabDesign, "Report Selection");
    vseMainTab->addTab(vseTabPreview, "Preview");

    // The browser: drive, folder and report lists.
    Drive1 = named<DriveList>("Drive1", services_.volumes());
    Drive1->setToolTip("Click Here to Select Report Drive");
    Dir1 = named<FolderList>("Dir1");
    Dir1->setToolTip("Find Report Folder and Select");
    File1 = named<FileList>("File1");
    File1->setToolTip("Locate Desired Report Here");

    // Report information and selection criteria.
    cmdGetSummaryInformation = named<QPushButton>("cmdGetSummaryInformation", "Get Report Info.");
    gridReportInformation = named<SummaryGrid>("gridReportInformation");
    auto* vseReportInformation = named<QWidget>("vseReportInformation");
    auto* information = new QVBoxLayout(vseReportInformation);
    information->addWidget(cmdGetSummaryInformation, 0, Qt::AlignRight);
    information->addWidget(gridReportInformation, 1);

    chkReturnSelectionRecord =
        named<QCheckBox>("chkReturnSelectionRecord", "Return Report Selection Formula");
    txtSelectionRecord = named<QPlainTextEdit>("txtSelectionRecord");
    // A formula needs no tab characters, and Tab must not trap the keyboard in the box.
    txtSelectionRecord->setTabChangesFocus(true);
    auto* vseRecordSelectionCriteria = named<QWidget>("vseRecordSelectionCriteria");
    auto* criteria = new QGridLayout(vseRecordSelectionCriteria);
    criteria->addWidget(named<QLabel>("lblSelectionCriteria", "Selection Formula"), 0, 0);
    criteria->addWidget(chkReturnSelectionRecord, 0, 1, Qt::AlignRight);
    criteria->addWidget(txtSelectionRecord, 1, 0, 1, 2);
    criteria->setRowStretch(1, 1);

    vseTab = named<QTabWidget>("vseTab");
    vseTab->addTab(vseReportInformation, "Report Information");
    vseTab->addTab(vseRecordSelectionCriteria, "Record Selection Criteria");

    // Credentials.
    cboDBSecurity = named<SecurityList>("cboDBSecurity");
    lblUserID = named<QLabel>("lblUserID", "User ID:");
    lblPassword = named<QLabel>("lblPassword", "User Password:");
    lblDBPassword = named<QLabel>("lblDBPassword", "DB Password:");
    txtUserID = named<QLineEdit>("txtUserID");
    txtPassword = passwordField("txtPassword");
    txtDBPassword = passwordField("txtDBPassword");
    auto* fraUserIDandPassword = named<QGroupBox>("fraUserIDandPassword");
    auto* credentials = new QGridLayout(fraUserIDandPassword);
    credentials->addWidget(named<QLabel>("lblDatabase", "Security:"), 0, 0);
    credentials->addWidget(cboDBSecurity, 0, 1);
    credentials->addWidget(lblUserID, 1, 0);
    credentials->addWidget(txtUserID, 1, 1);
    credentials->addWidget(lblPassword, 2, 0);
    credentials->addWidget(txtPassword, 2, 1);
    credentials->addWidget(lblDBPassword, 3, 0);
    credentials->addWidget(txtDBPassword, 3, 1);
    credentials->setColumnStretch(1, 1);

    // Run options and the two buttons.
    chkPrinterSelection = named<QCheckBox>("chkPrinterSelection", "Prompt for Printer Selection");
    auto* fraRunOptions = named<QGroupBox>("fraRunOptions");
    auto* runOptions = new QGridLayout(fraRunOptions);
    runOptions->addWidget(chkPrinterSelection, 0, 0, 1, 3);
    const char* const runCaptions[] = {"View", "Print", "Export"};
    for (int index = 0; index < 3; ++index) {
        // All three buttons share the object name "optRunOptions", and the "Index" property tells
        // them apart. Their array index is the RunType that cmdRunReport_Click reads.
        optRunOptions[index] = named<QRadioButton>("optRunOptions", runCaptions[index]);
        optRunOptions[index]->setProperty("Index", index);
        runOptions->addWidget(optRunOptions[index], 1, index);
    }
    cmdRunReport = named<QPushButton>("cmdRunReport", "Run Report");
    cmdRunReport->setToolTip("Click Here to Run Report");
    cmdRunReport->setMinimumSize(twips(1935, this), twips(375, this));
    cmdClose = named<QPushButton>("cmdClose", "&Close");
    cmdClose->setToolTip("Click To Close");
    cmdClose->setMinimumSize(twips(1695, this), twips(375, this));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdRunReport);
    buttons->addWidget(cmdClose);

    // The left column keeps its width and gives all new height to the folder list; the right one
    // takes all new width and shares new height evenly between the report list and the tabs.
    auto* left = new QVBoxLayout;
    left->addWidget(named<QLabel>("lblSelectDrive", "Select Drive"));
    left->addWidget(Drive1);
    left->addSpacing(twips(120, this));
    left->addWidget(named<QLabel>("lblSelectFolder", "Select Folder"));
    left->addWidget(Dir1, 1);
    left->addWidget(fraUserIDandPassword);
    // EvenGrowthLayout starts File1 at 1260 twips and vseTab at 2175 twips, and gives each the
    // same share of any change. If the column grows by 200 pixels, each gains 100.
    auto* lists = new EvenGrowthLayout;
    lists->setSpacing(twips(60, this));
    lists->addWidget(File1, twips(1260, this));
    lists->addWidget(vseTab, twips(2175, this));
    auto* right = new QVBoxLayout;
    right->addWidget(named<QLabel>("lblSelectReport", "Select Report"));
    right->addLayout(lists, 1);
    right->addWidget(fraRunOptions, 0, Qt::AlignRight);
    right->addLayout(buttons);
    auto* design = new QHBoxLayout(vseTabDesign);
    design->addLayout(left);
    design->addLayout(right, 1);
    // The width is the larger of 3735 twips and what the credentials box asks for, so its labels
    // and fields fit. Fixing it on all three widgets keeps the left column from taking new width.
    const int leftWidth = std::max(twips(3735, this), fraUserIDandPassword->sizeHint().width());
    for (QWidget* column : {static_cast<QWidget*>(Drive1), static_cast<QWidget*>(Dir1),
                            static_cast<QWidget*>(fraUserIDandPassword)})
        column->setFixedWidth(leftWidth);
    fraRunOptions->setMinimumWidth(twips(3735, this));

    // Tab follows a run: the report, what it is, how it logs on, how it runs. The logon fields come
    // after the report's tabs, though they stand in the left column.
    setTabOrder(txtSelectionRecord, cboDBSecurity);
    setTabOrder(cboDBSecurity, txtUserID);
    setTabOrder(txtUserID, txtPassword);
    setTabOrder(txtPassword, txtDBPassword);

    auto* preview = new QVBoxLayout(vseTabPreview);
    // createViewer may be empty or may return null. Either way the label below takes the viewer's
    // place, and vseMainTab_Switch and lockPreview check CRViewer1 before using it.
    CRViewer1 = services_.createViewer ? services_.createViewer(vseTabPreview) : nullptr;
    if (CRViewer1) {
        preview->addWidget(CRViewer1->widget());
        // Viewer errors go to showViewerError, which defers its handling until the viewer's own
        // call has returned.
        CRViewer1->setErrorHandler([this](const Error& error) { showViewerError(error); });
    } else {
        auto* missing =
            named<QLabel>("lblViewerMissing", "The report viewer is not part of this build: run reports with "
                                              "Print or Export instead.");
        missing->setAlignment(Qt::AlignCenter);
        missing->setWordWrap(true);
        preview->addWidget(missing);
    }

    auto* central = new QWidget;
    auto* margins = new QVBoxLayout(central);
    margins->setContentsMargins(twips(120, this), twips(120, this), twips(120, this), twips(120, this));
    margins->addWidget(vseMainTab);
    setCentralWidget(central);

    statusPanel = named<QLabel>("msStatusBarPanel1");
    statusBar()->setObjectName("msStatusBar");
    statusBar()->addWidget(statusPanel, 1);
    statusBar()->setSizeGripEnabled(true);

    connect(Drive1, &DriveList::driveChanged, this,
            [this] { trapped("frmMain.Drive1_Change", [this] { Drive1_Change(); }); });
    // Dir1 is connected without trapped because Dir1_Change wraps its own body in trapped.
    connect(Dir1, &FolderList::pathChanged, this, [this] { Dir1_Change(); });
    connect(File1, &QListWidget::itemClicked, this,
            [this] { trapped("frmMain.File1_Click", [this] { File1_Click(); }); });
    // Both a click and a change of current item clear the grid, so moving through the list by
    // keyboard also clears it.
    connect(File1, &QListWidget::currentItemChanged, this,
            [this] { trapped("frmMain.File1_Click", [this] { File1_Click(); }); });
    connect(File1, &QListWidget::itemDoubleClicked, this,
            [this] { trapped("RptLst.cmdEditReportClick", [this] { cmdEditReportClick(); }); });
    // The summary and run buttons bypass trapped. Each checks busy_ itself and catches
    // std::exception itself.
    connect(cmdGetSummaryInformation, &QPushButton::clicked, this,
            [this] { cmdGetSummaryInformation_Click(); });
    connect(cboDBSecurity, &QComboBox::activated, this,
            [this] { trapped("frmMain.cboDBSecurity_Click", [this] { ApplySecurityType(); }); });
    connect(cmdRunReport, &QPushButton::clicked, this, [this] { cmdRunReport_Click(); });
    connect(cmdClose, &QPushButton::clicked, this,
            [this] { trapped("frmMain.cmdClose_Click", [this] { cmdClose_Click(); }); });
    connect(vseMainTab, &QTabWidget::currentChanged, this, [this](int tab) { vseMainTab_Switch(tab); });

    // The starting size is a 9375 by 6135 twips client area plus the heights of the status bar and
    // the menu bar.
    resize(twips(9375, this),
           twips(6135, this) + statusBar()->sizeHint().height() + menuBar()->sizeHint().height());
}

void frmMain::buildMenus() {
    QMenu* mnuFile = menuBar()->addMenu("&File");
    mnuFile->setObjectName("mnuFile");
    QAction* printerSetup = mnuFile->addAction("&Printer Setup");
    printerSetup->setObjectName("mnuFilePrinterSetup");
    QMenu* userSettings = mnuFile->addMenu("&User Settings");
    userSettings->setObjectName("mnuFileUserSettings");
    QAction* preferences = userSettings->addAction("User Preferences");
    preferences->setObjectName("mnuDefaultReport");
    QAction* workgroup = userSettings->addAction("Set Microsoft Access Workgroup Security");
    workgroup->setObjectName("mnuSetAccessWorkgroup");
    QAction* exit = mnuFile->addAction("&Exit");
    exit->setObjectName("mnuExit");
    QMenu* mnuHelp = menuBar()->addMenu("&Help");
    mnuHelp->setObjectName("mnuHelp");
    QAction* contents = mnuHelp->addAction("Contents");
    contents->setObjectName("mnuFileContents");
    contents->setShortcut(Qt::Key_F1);
    // An application-wide context lets F1 reach the contents from any window of the program, not
    // only this one.
    contents->setShortcutContext(Qt::ApplicationShortcut);
    QAction* webSite = mnuHelp->addAction("&Orvane Web Site");
    webSite->setObjectName("mnuHelpTC");

    connect(printerSetup, &QAction::triggered, this, [this] {
        // This entry and Exit pass "Error Number  " to ErrorBoxText as the number label; every
        // other handler uses the default.
        trapped(
            "MainMenu.mnuFilePrinterClick", [this] { mnuFilePrinterSetup_Click(); }, "Error Number  ");
    });
    connect(preferences, &QAction::triggered, this,
            [this] { trapped("frmMain.mnuDefaultReport_Click", [this] { mnuDefaultReport_Click(); }); });
    connect(workgroup, &QAction::triggered, this, [this] {
        trapped("frmMain.mnuSetAccessWorkgroup_Click", [this] { mnuSetAccessWorkgroup_Click(); });
    });
    connect(exit, &QAction::triggered, this, [this] {
        trapped(
            "MainMenu.mnuFileExitClick", [this] { close(); }, "Error Number  ");
    });
    connect(contents, &QAction::triggered, this,
            [this] { trapped("frmDemo.cmdViewWEBPageClick", [this] { mnuFileContents_Click(); }); });
    connect(webSite, &QAction::triggered, this,
            [this] { trapped("frmDemo.cmdViewWEBPageClick", [this] { mnuHelpTC_Click(); }); });
}

// While busy_ is set, the event is dropped without any message. ProgramEnd is caught first, so
// that if it derives from std::exception it still ends the program instead of showing a box.
// Exceptions that derive from neither propagate to the caller.
void frmMain::trapped(const char* procedure, const std::function<void()>& handler, const char* numberLabel) {
    if (busy_)
        return;
    try {
        handler();
    } catch (const ProgramEnd& end) {
        endProgram(endingFor(end));
    } catch (const std::exception& failure) {
        MsgBox(ErrorBoxText(procedure, asError(failure), numberLabel));
    }
}

// Returns false when the program must not go on. A failed uniqueness check ends it with a status
// that depends on whether the check completed. A ProgramEnd raised while loading makes endProgram
// set ending_, so the last line also returns false in that case.
bool frmMain::Form_Load() {
    bool checked = false;
    bool unique = false;
    trapped("MainMenu.CheckUnique", [&] {
        unique = CheckUnique(MainWindowTitle);
        checked = true;
    });
    if (!unique) {
        // A check that could not be made safely ends this start as a failure, not as a found window.
        endProgram(checked ? Ending{}
                           : Ending{exitstatus::Unavailable, "the single-instance check cannot be made"});
        return false;
    }
    trapped("frmMai.Form_Load", [this] {
        setWindowTitle(MainWindowTitle);
        vseMainTab->setCurrentIndex(SelectionTab);
        vseMainTab->setTabEnabled(PreviewTab, false);
        // helpFile_ is read only by mnuFileContents_Click.
        helpFile_ = services_.programFolder + "/QuillrunSTD.html";
        // The runtime is created here, not in the constructor, so printer setup, the summary and
        // runs all need Form_Load to have run first.
        ReportApplication = services_.createReportApplication(this);
        settings_.GetSystemRegistryInformation();
        const UserSettingsRecord& user = settings_.UserSettings;
        pointBrowserAt(user.DefaultReportLocation);
        cboDBSecurity->FillSecurityList();
        statusPanel->setText(
            "Note: To set the default report location, select User Settings from the File Menu.");
        // An empty stored connection type selects the entry whose value is "0".
        cboDBSecurity->setValue(
            QString::fromStdString(user.DefaultConnectionType.empty() ? "0" : user.DefaultConnectionType));
        // The fields are set after ApplySecurityType has been applied to the selected security
        // type.
        ApplySecurityType();
        txtUserID->setText(QString::fromStdString(user.DefaultUserID));
        txtPassword->setText(QString::fromStdString(user.DefaultPassword));
        txtDBPassword->setText(QString::fromStdString(user.DefaultDatabasePassword));
        chkPrinterSelection->setChecked(user.DefaultPrinterSelection == "TRUE");
        // The match is exact: "EXPORT" gives 2, which is the Export button. Anything else,
        // including an empty value or a lower-case "print", gives 0, which is View.
        const int runOption = user.DefaultReportRunType == "PRINT"    ? 1
                              : user.DefaultReportRunType == "EXPORT" ? 2
                                                                      : 0;
        optRunOptions[runOption]->setChecked(true);
    });
    return !ending_;
}

void frmMain::endProgram(const Ending& ending) {
    ending_ = true;
    services_.endProgram(ending);
}

bool frmMain::CheckUnique(const std::string& title) {
    // The callback un-minimises, shows, raises and activates this window whenever claim calls it.
    return services_.singleInstance.claim(title, [this] {
        setWindowState(windowState() & ~Qt::WindowMinimized);
        show();
        raise();
        activateWindow();
    });
}

void frmMain::closeEvent(QCloseEvent* event) {
    // The event is ignored first, so every early return below leaves the window open. Only a
    // confirmed close accepts it.
    event->ignore();
    // A close while a report is opened, logged on, printed or exported would pull the window away
    // from under it.
    if (busy_)
        return;
    bool confirmed = false;
    trapped("frmMain.Form_Unload", [&] {
        // Any answer other than No confirms the close. An exception from the box is trapped and
        // leaves confirmed false, so the window stays open.
        confirmed = MsgBox("Are you sure you want to exit System!",
                           msgbox::YesNo | msgbox::Critical | msgbox::DefaultButton3,
                           "Close Option") != msgbox::AnswerNo;
    });
    if (!confirmed)
        return;
    // Objects opened through the application are released before the application itself.
    CurrentSubreport.reset();
    CurrentReport.reset();
    ReportApplication.reset();
    event->accept();
    // endProgram also sets ending_, which Form_Load reads.
    endProgram({});
}

void frmMain::cmdClose_Click() {
    // While a run waits at "Continue", this button reads "&Cancel" and only abandons the second
    // step, leaving the window open.
    if (cmdRunReport->text() == "Continue") {
        abandonSecondStep();
        return;
    }
    close();
}

// Undoes the button and checkbox changes that cmdRunReport_Click makes for the second step and
// empties the formula box. CurrentReport is left as it is.
void frmMain::abandonSecondStep() {
    cmdRunReport->setText("Run Report");
    cmdClose->setText("&Close");
    chkReturnSelectionRecord->setEnabled(true);
    txtSelectionRecord->clear();
}

// The runtime keeps the choice for every report it opens, so the next print of the window and of
// the viewer uses it.
void frmMain::mnuFilePrinterSetup_Click() {
    ReportApplication->printerSetup(0);
}

void frmMain::mnuDefaultReport_Click() {
    // The flag asks GetSystemRegistryInformation to show the preferences. Only an answer of "OK",
    // in any letter case, points the browser at the possibly new default folder.
    settings_.UserSettings.ShowPreferencesRequested = true;
    if (toUpperAscii(settings_.GetSystemRegistryInformation()) == "OK")
        pointBrowserAt(settings_.UserSettings.DefaultReportLocation);
}

void frmMain::mnuFileContents_Click() {
    services_.helpViewer.showContents(helpFile_);
}

void frmMain::vseMainTab_Switch(int tab) {
    if (tab == PreviewTab) {
        // The hourglass lasts until the function returns. processEvents runs pending events first,
        // so the tab switch is painted before the viewer starts its work.
        Hourglass hourglass;
        QCoreApplication::processEvents();
        if (!CRViewer1)
            return;
        // With no viewer, the function returns before this point, and the tab keeps showing the
        // missing-viewer label.
        CRViewer1->setReportSource(CurrentReport);
        CRViewer1->activateView(1);
        CRViewer1->setRefreshEnabled(true);
        CRViewer1->viewReport();
    } else if (tab == SelectionTab) {
        // Leaving Preview disables it again, so a new View run is the only way back to it.
        lockPreview();
    }
}

void frmMain::lockPreview() {
    if (CRViewer1) {
        // Only the last view is closed, and only when there is more than one. With 3 views,
        // closeView(3) runs and views 1 and 2 stay open.
        const int views = CRViewer1->viewCount();
        if (views > 1)
            CRViewer1->closeView(views);
    }
    vseMainTab->setTabEnabled(PreviewTab, false);
}

void frmMain::showViewerError(const Error& error) {
    // The viewer may call from inside its own work: the window answers once that has returned. A
    // formula is only read when the viewer lays the report out, so this is where a broken one of
    // a run's second step fails: the window goes back as after any error of the run.
    QMetaObject::invokeMethod(
        this,
        [this, error] {
            // If the window is already on Selection, switching emits no currentChanged signal, so
            // lockPreview is also called directly. The error is captured by value because the
            // lambda runs after the viewer's call has returned.
            vseMainTab->setCurrentIndex(SelectionTab);
            lockPreview();
            showRunError(error);
        },
        Qt::QueuedConnection);
}

} // namespace qr
