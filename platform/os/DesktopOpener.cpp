/*
 * Turns the desktop's answer into a launch code: success, or SE_ERR_NOASSOC.
 */
#include "os/DesktopOpener.h"

#include "api/ProgramLauncher.h"

#include <QDesktopServices>

namespace qr::os {

long openWithDesktop(const QUrl& address) {
    return QDesktopServices::openUrl(address) ? LAUNCH_SUCCEEDED : SE_ERR_NOASSOC;
}

} // namespace qr::os
