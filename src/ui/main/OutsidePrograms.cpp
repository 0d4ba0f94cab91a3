// Programs the main window starts: the report designer, the workgroup tool and the web site.
#include "ui/main/frmMain.h"
#include "util/Text.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace qr {

// With neither parameters nor folder, the file is launched alone at SW_SHOWNORMAL and showCommand
// is ignored. Otherwise the parameters go as a single argument, together with the folder and the
// given showCommand. Any exception, or any launch result that launchSucceeded rejects, becomes
// false, so callers may drop the result without a throw escaping.
bool frmMain::GShell(const std::string& file, int showCommand, const std::string& parameters,
                     const std::string& folder) {
    try {
        os::LaunchRequest request{file, {}, {}, os::SW_SHOWNORMAL};
        if (!parameters.empty() || !folder.empty())
            request = {file, {parameters}, folder, showCommand};
        return os::launchSucceeded(services_.launcher.launch(request));
    } catch (...) {
        return false;
    }
}

void frmMain::cmdEditReportClick() {
    if (!reportSelected())
        return;
    const std::string& designer = settings_.UserSettings.ReportWriter;
    // The designer opens only when its trimmed path is longer than two characters and names an
    // existing file; otherwise nothing happens and no message is shown.
    if (trimSpaces(designer).size() > 2 && QFileInfo(QString::fromStdString(designer)).isFile())
        GShell(designer, os::SW_SHOWMAXIMIZED, selectedReportPath().toStdString(), "");
}

void frmMain::mnuSetAccessWorkgroup_Click() {
    GShell(services_.programFolder + "/quillrun-workgroup", os::SW_SHOWMAXIMIZED, "", "");
}

std::string frmMain::webSiteAddress() const {
    // A non-empty build-time address wins; otherwise the result is a file URL of the readme,
    // resolved from the program folder and cleaned of "." and "..".
    if (const std::string chosen = QUILLRUN_WEB_ADDRESS; !chosen.empty())
        return chosen;
    const QString readme =
        QDir::cleanPath(QString::fromStdString(services_.programFolder) + "/" + QUILLRUN_README_FROM_PROGRAM);
    return QUrl::fromLocalFile(readme).toEncoded().toStdString();
}

void frmMain::mnuHelpTC_Click() {
    GShell(webSiteAddress(), os::SW_SHOWDEFAULT, "", "");
}

} // namespace qr
