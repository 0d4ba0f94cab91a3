#pragma once

#include <QUrl>

namespace qr::os {

// Hands a document or web address to the desktop's opener (xdg-open on a desktop session), or to
// the handler a program registered for the address's scheme. Needs a QGuiApplication. Returns a
// launch result (api/ProgramLauncher.h).
long openWithDesktop(const QUrl& address);

} // namespace qr::os
