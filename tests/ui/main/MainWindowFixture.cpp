/*
 * Builds the main window for tests over recording doubles, keeping its files and settings inside
 * one temporary folder. The constructor prepares the folders, a file-based registry and the
 * message presenter. load then wires the window's services to the fixture's fields, so a test sets
 * preferences, reports or factories first and calls load last. The recording fields collect each
 * runtime call, launch, help request, message and ending for the assertions.
 */
#include "MainWindowFixture.h"

#include "util/funcMsgBox.h"

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QFile>

namespace qr::testing {

MainWindowTest::MainWindowTest() {
    QDir(folder.path()).mkpath("reports");
    QDir(folder.path()).mkpath("hives");
    // Both settings hives are files in the temporary folder, so settings written by one test never
    // reach another.
    hives_ = std::make_unique<os::FileRegistry>(
        os::HiveLocations{folder.filePath("hives/user.hive").toStdString(),
                          folder.filePath("hives/machine.hive").toStdString()});
    installMessagePresenter(&presenter);
}

MainWindowTest::~MainWindowTest() {
    // Resetting in the body destroys the window before any member, so it never outlives the
    // folder, recorders or hives it was given, and any message it shows while closing still
    // reaches the presenter.
    window.reset();
    installMessagePresenter(nullptr);
}

std::string MainWindowTest::reportsFolder() const {
    return folder.filePath("reports").toStdString();
}

std::string MainWindowTest::addReport(const std::string& name, ReportScript script) {
    const std::string path = reportsFolder() + "/" + name;
    QFile file(QString::fromStdString(path));
    // The file is empty; the script, keyed by the full path, is what the recording runtime plays
    // back.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    reports[path] = std::move(script);
    return path;
}

void MainWindowTest::load() {
    auto created = std::make_unique<frmMain>(MainWindowServices{
        [this](QWidget* parent) {
            // An empty runtimeFactory falls back to the recording runtime over the fixture's
            // reports and shared recording.
            return runtimeFactory ? runtimeFactory(parent) : makeRecordingApplication(reports, recording);
        },
        *hives_, version_,
        [this] {
            // Each request for the dialog gets a scripted one whose showModal counts the showing,
            // copies the fixture's preferences in and answers with preferencesButton.
            return std::make_unique<ScriptedPreferences>(
                [this](PreferencesDialog& dialog, std::string& button) {
                    ++preferencesShown;
                    dialog.DefaultReportLocation = preferences.DefaultReportLocation.empty()
                                                       ? reportsFolder()
                                                       : preferences.DefaultReportLocation;
                    dialog.CrystalReportsLocation = preferences.ReportWriter;
                    dialog.DefaultConnectionType = preferences.DefaultConnectionType;
                    dialog.DefaultUserID = preferences.DefaultUserID;
                    dialog.DefaultPassword = preferences.DefaultPassword;
                    dialog.DefaultDatabasePassword = preferences.DefaultDatabasePassword;
                    dialog.DefaultPrinterSelection = preferences.DefaultPrinterSelection;
                    dialog.DefaultReportRunType = preferences.DefaultReportRunType;
                    button = preferencesButton;
                });
        },
        instance, launcher, help,
        [this](QWidget* parent) -> viewer::ReportViewer* {
            if (viewerFactory)
                return viewerFactory(parent);
            // The fixture owns the recording viewer and keeps a plain pointer to it in viewer for
            // tests; each call replaces both.
            viewerOwner = std::make_unique<RecordingViewer>(parent);
            viewer = viewerOwner.get();
            return viewer;
        },
        [] {
            // One volume exists and the other does not.
            return std::vector<Volume>{{"/", "/"}, {"/no/such/volume", "Missing disk"}};
        },
        "/opt/quillrun/bin", [this](const Ending& ending) { endings.push_back(ending); }});
    // The assignment destroys any window left from an earlier load.
    window = std::move(created);
    window->Form_Load();
}

QRadioButton* MainWindowTest::runOption(int index) {
    return window->findChildren<QRadioButton*>("optRunOptions").at(index);
}

void MainWindowTest::select(const std::string& reportName) {
    control<FileList>("File1")->selectFile(QString::fromStdString(reportName));
}

void MainWindowTest::click(const char* button) {
    control<QAbstractButton>(button)->click();
}

void MainWindowTest::trigger(const char* action) {
    control<QAction>(action)->trigger();
}

bool MainWindowTest::contains(const std::string& call) const {
    // Only an exact match with a whole recorded call counts.
    return std::find(recording->calls.begin(), recording->calls.end(), call) != recording->calls.end();
}

std::vector<std::string> MainWindowTest::messageTitles() const {
    std::vector<std::string> titles;
    for (const ShownMessage& message : presenter.shown)
        titles.push_back(message.title);
    return titles;
}

} // namespace qr::testing
