/*
 * Starts the two windowed modes: each first asks prepareWindowPlatform whether windows can be
 * shown, then creates the QApplication and starts the widget report, keeping both alive while its
 * window runs. showSwitchHelpWindow runs the modal switch help dialog; runMainWindow builds the
 * services frmMain needs, runs the event loop and returns the Ending that frmMain reports through
 * its callback.
 */
#include "startup/DesktopMode.h"

#include "api/ReportViewer.h"
#include "os/DesktopHelpViewer.h"
#include "os/DesktopLauncher.h"
#include "os/FileRegistry.h"
#include "os/LinuxSystemVersion.h"
#include "os/LocalSocketInstance.h"
#include "os/WindowPlatformStart.h"
#include "reportrt/ReportApplication.h"
#include "reportrt/dialogs/QtRuntimeDialogs.h"
#include "startup/WidgetReport.h"
#include "ui/dialogs/MessageBoxPresenter.h"
#include "ui/dialogs/frmBatchSwitches.h"
#include "ui/dialogs/frmDefaultReportLocation.h"
#include "ui/main/frmMain.h"

#include <QApplication>
#include <QIcon>

#include <memory>

namespace qr {

namespace {

// Appended to the display messages to point the user to batch mode.
const char* const BatchHint = "; run a report with -b (see --help)";

std::unique_ptr<QApplication> openApplication(int& argc, char** argv) {
    auto application =
        os::openApplication<QApplication>(argc, argv, "quillrun", BatchHint, exitstatus::Unavailable);
    // For window managers that show a window's own icon rather than the desktop entry's.
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/quillrun.svg")));
    return application;
}

} // namespace

bool showSwitchHelpWindow(int& argc, char** argv) {
    // A non-empty text means no window can be shown; Main then prints the switch help as text.
    if (!os::prepareWindowPlatform().empty())
        return false;
    // Declared before the window, so the window is destroyed first.
    const auto application = openApplication(argc, argv);
    const auto widgetReport = startWidgetReportFromEnvironment();
    frmBatchSwitches window;
    window.exec();
    return true;
}

Ending runMainWindow(int& argc, char** argv) {
    if (const std::string problem = os::prepareWindowPlatform(); !problem.empty())
        return {exitstatus::Unavailable, problem + BatchHint};
    const auto application = openApplication(argc, argv);
    const auto widgetReport = startWidgetReportFromEnvironment();
    MessageBoxPresenter presenter;
    installMessagePresenter(&presenter);
    os::FileRegistry registry(os::hiveLocationsFromEnvironment());
    const os::LinuxSystemVersion systemVersion;
    os::LocalSocketInstance singleInstance;
    os::DesktopLauncher launcher;
    os::DesktopHelpViewer helpViewer;
    Ending ending;
    frmMain window({[](QWidget* parent) {
                        auto dialogs = std::make_shared<reportrt::QtRuntimeDialogs>(parent);
                        // The same dialogs object is passed for both arguments.
                        return reportrt::createReportApplication(dialogs, dialogs);
                    },
                    registry, systemVersion,
                    [] { return std::make_unique<frmDefaultReportLocation>(QApplication::activeWindow()); },
                    singleInstance, launcher, helpViewer, viewer::createReportViewer, mountedVolumes,
                    QCoreApplication::applicationDirPath().toStdString(),
                    [&](const Ending& end) {
                        // Keeps the ending and leaves the event loop with its status.
                        ending = end;
                        QCoreApplication::exit(end.status);
                    }});
    // If Form_Load fails no event loop runs, and the ending is whatever the callback stored, else
    // the default Ok with no message.
    if (window.Form_Load()) {
        window.show();
        QApplication::exec();
    }
    // The presenter lives in this frame, so it is uninstalled before the frame ends.
    installMessagePresenter(nullptr);
    return ending;
}

} // namespace qr
