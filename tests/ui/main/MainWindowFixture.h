#pragma once

#include "os/FileRegistry.h"
#include "support/RecordingPresenter.h"
#include "support/RecordingRuntime.h"
#include "support/RecordingViewer.h"
#include "ui/main/frmMain.h"

#include <QRadioButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace qr::testing {

class NtVersion : public os::SystemVersion {
  public:
    std::uint32_t platformId() const override { return os::VER_PLATFORM_WIN32_NT; }
};

class ScriptedInstance : public os::SingleInstance {
  public:
    bool claim(const std::string& windowTitle, std::function<void()>) override {
        claimedTitle = windowTitle;
        if (refuse)
            throw Error(os::INSTANCE_FOLDER_REFUSED, "Quillrun single instance", "the folder is not ours");
        return unique;
    }
    std::string claimedTitle;
    bool unique = true;
    bool refuse = false;
};

class RecordingLauncher : public os::ProgramLauncher {
  public:
    long launch(const os::LaunchRequest& request) override {
        requests.push_back(request);
        return os::LAUNCH_SUCCEEDED;
    }
    std::vector<os::LaunchRequest> requests;
};

class RecordingHelpViewer : public os::HelpViewer {
  public:
    void showContents(const std::string& helpFile) override { shown.push_back(helpFile); }
    std::vector<std::string> shown;
};

// The preferences dialog as a user answers it: `answer` fills the properties and presses a button.
class ScriptedPreferences : public PreferencesDialog {
  public:
    explicit ScriptedPreferences(std::function<void(PreferencesDialog&, std::string&)> answer)
        : answer_(std::move(answer)) {}
    void showModal() override { answer_(*this, pushedButton_); }

  private:
    std::function<void(PreferencesDialog&, std::string&)> answer_;
};

// The stored preferences a test starts with.
struct Preferences {
    std::string DefaultReportRunType = "VIEW";
    std::string DefaultPrinterSelection = "FALSE";
    std::string DefaultConnectionType = "0";
    std::string DefaultUserID;
    std::string DefaultPassword;
    std::string DefaultDatabasePassword;
    std::string ReportWriter;
    // Empty: the folder of the test's reports.
    std::string DefaultReportLocation;
};

// The main window over a recording runtime, viewer, launcher and message presenter, with its
// settings in a temporary hive. The first load answers the preferences dialog with `preferences`.
class MainWindowTest : public ::testing::Test {
  protected:
    MainWindowTest();
    ~MainWindowTest() override;

    void load();
    // A report file in the reports folder, scripted for the recording runtime.
    std::string addReport(const std::string& name, ReportScript script = {});
    std::string reportsFolder() const;

    template <typename Widget> Widget* control(const char* name) {
        Widget* widget = window->findChild<Widget*>(name);
        EXPECT_TRUE(widget) << name;
        return widget;
    }
    QRadioButton* runOption(int index);
    void select(const std::string& reportName);
    void click(const char* button);
    void trigger(const char* action);
    bool contains(const std::string& call) const;
    std::vector<std::string> messageTitles() const;

    // The report runtime the window gets; empty for the recording one.
    std::function<std::unique_ptr<runtime::Application>(QWidget*)> runtimeFactory;
    // The viewer the window gets; empty for the recording one.
    std::function<viewer::ReportViewer*(QWidget*)> viewerFactory;
    Preferences preferences;
    std::string preferencesButton = "OK";
    int preferencesShown = 0;
    std::map<std::string, ReportScript> reports;
    std::shared_ptr<Recording> recording = std::make_shared<Recording>();
    RecordingPresenter presenter;
    ScriptedInstance instance;
    RecordingLauncher launcher;
    RecordingHelpViewer help;
    RecordingViewer* viewer = nullptr;
    std::unique_ptr<RecordingViewer> viewerOwner;
    std::vector<Ending> endings;
    std::unique_ptr<frmMain> window;
    QTemporaryDir folder;

  private:
    std::unique_ptr<os::FileRegistry> hives_;
    NtVersion version_;
};

} // namespace qr::testing
