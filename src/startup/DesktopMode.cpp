#include "startup/DesktopMode.h"

#include "startup/DisplayCheck.h"
#include "ui/dialogs/frmBatchSwitches.h"

#include <QApplication>

namespace qr {

namespace {

bool haveDisplay() {
    return displayAvailable([](const char* name) { return qEnvironmentVariable(name).toStdString(); });
}

} // namespace

bool showSwitchHelpWindow(int& argc, char** argv) {
    if (!haveDisplay())
        return false;
    QApplication application(argc, argv);
    frmBatchSwitches window;
    window.exec();
    return true;
}

Ending runMainWindow(int& argc, char** argv) {
    if (!haveDisplay())
        return {exitstatus::Unavailable, "no display to open the window on (DISPLAY and WAYLAND_DISPLAY are "
                                         "unset); run a report with -b (see --help)"};
    (void)argc;
    (void)argv;
    return {exitstatus::Unavailable, "the interactive window is not available in this build; "
                                     "run a report with -b (see --help)"};
}

} // namespace qr
