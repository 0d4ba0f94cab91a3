#pragma once

#include "api/HelpViewer.h"
#include "api/ProgramLauncher.h"
#include "api/ReportViewer.h"
#include "api/SingleInstance.h"
#include "engine/TableLogon.h"
#include "settings/SettingsStore.h"
#include "startup/ExitStatus.h"
#include "ui/main/BrowserLists.h"

#include <QMainWindow>

#include <functional>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableWidget;

namespace qr {

class Hourglass;
class SecurityList;

inline constexpr const char* MainWindowTitle = "Quillrun - Zudederu";

// What the main window is given: the outside components it drives, and how the program ends.
struct MainWindowServices {
    // The report runtime's application object; the window is the parent of the runtime's dialogs.
    std::function<std::unique_ptr<runtime::Application>(QWidget* window)> createReportApplication;
    registry::Registry& registry;
    const os::SystemVersion& systemVersion;
    std::function<std::unique_ptr<PreferencesDialog>()> newPreferencesDialog;
    os::SingleInstance& singleInstance;
    os::ProgramLauncher& launcher;
    os::HelpViewer& helpViewer;
    // The viewer placed on the Preview tab; empty where this build has none.
    std::function<viewer::ReportViewer*(QWidget* parent)> createViewer;
    std::function<std::vector<Volume>()> volumes = mountedVolumes;
    // The folder of the running program, where the help file and the workgroup tool lie.
    std::string programFolder;
    // Ends the program at once with this status; no window handler runs after it.
    std::function<void(const Ending& ending)> endProgram;
};

// The program's one window: the report browser and its run on the "Report Selection" tab, the
// report viewer on "Preview". Controls carry their names as object names.
class frmMain : public QMainWindow, private LogonFields {
    Q_OBJECT
  public:
    explicit frmMain(MainWindowServices services);
    ~frmMain() override;

    // Loads the window; false when the program ends instead (another instance holds the title).
    bool Form_Load();

    // The address "&Orvane Web Site" opens: the one chosen at build time, else the installed
    // README, found from the program's folder.
    std::string webSiteAddress() const;

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    // Window
    void buildControls();
    void buildMenus();
    bool CheckUnique(const std::string& title);
    void endProgram(const Ending& ending);
    void vseMainTab_Switch(int tab);
    void cmdClose_Click();
    void mnuFilePrinterSetup_Click();
    void mnuDefaultReport_Click();
    void mnuFileContents_Click();
    void showViewerError(const Error& error);
    void lockPreview();
    void abandonSecondStep();

    // Browser and summary
    void Drive1_Change();
    void Dir1_Change();
    void File1_Click();
    void cmdGetSummaryInformation_Click();
    void ApplySecurityType();
    void pointBrowserAt(const std::string& folder);
    QString selectedReportPath() const;
    bool reportSelected();

    // Run
    void cmdRunReport_Click();
    bool logOnReportAndSubreports(runtime::Report& report, Hourglass& hourglass);
    void resetAfterRunError();
    void showRunError(const Error& error);

    // Outside programs
    bool GShell(const std::string& file, int showCommand, const std::string& parameters,
                const std::string& folder);
    void cmdEditReportClick();
    void mnuSetAccessWorkgroup_Click();
    void mnuHelpTC_Click();

    // A handler's error trap: the program's error box naming the procedure, then the handler ends;
    // a ProgramEnd ends the program. Handlers do not run while a long operation is under way.
    void trapped(const char* procedure, const std::function<void()>& handler,
                 const char* numberLabel = "Error Number:  ");

    LogonCredentials currentLogonCredentials() const override;

    MainWindowServices services_;
    SettingsStore settings_;
    std::unique_ptr<runtime::Application> ReportApplication;
    std::shared_ptr<runtime::Report> CurrentReport;
    std::shared_ptr<runtime::Report> CurrentSubreport;
    bool busy_ = false;
    bool ending_ = false;
    std::string helpFile_;
    viewer::ReportViewer* CRViewer1 = nullptr;

    QTabWidget* vseMainTab;
    QLabel* statusPanel;
    DriveList* Drive1;
    FolderList* Dir1;
    FileList* File1;
    QTabWidget* vseTab;
    QPushButton* cmdGetSummaryInformation;
    QTableWidget* gridReportInformation;
    QCheckBox* chkReturnSelectionRecord;
    QPlainTextEdit* txtSelectionRecord;
    SecurityList* cboDBSecurity;
    QLabel* lblUserID;
    QLabel* lblPassword;
    QLabel* lblDBPassword;
    QLineEdit* txtUserID;
    QLineEdit* txtPassword;
    QLineEdit* txtDBPassword;
    QCheckBox* chkPrinterSelection;
    QRadioButton* optRunOptions[3];
    QPushButton* cmdRunReport;
    QPushButton* cmdClose;
};

} // namespace qr
