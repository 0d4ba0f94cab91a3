/*
 * Shows a help file by handing it to the desktop's opener. A path that is not a regular file
 * throws SE_ERR_FNF, and an opener that fails throws SE_ERR_NOASSOC.
 */
#include "os/DesktopHelpViewer.h"

#include "api/Error.h"
#include "os/DesktopOpener.h"

#include <QFileInfo>

namespace qr::os {

void DesktopHelpViewer::showContents(const std::string& helpFile) {
    const QString path = QString::fromStdString(helpFile);
    if (!QFileInfo(path).isFile())
        throw Error(SE_ERR_FNF, "Quillrun Help", "the help file \"" + helpFile + "\" cannot be found");
    if (!launchSucceeded(openWithDesktop(QUrl::fromLocalFile(path))))
        throw Error(SE_ERR_NOASSOC, "Quillrun Help",
                    "no program on this desktop opens the help file \"" + helpFile + "\"");
}

} // namespace qr::os
