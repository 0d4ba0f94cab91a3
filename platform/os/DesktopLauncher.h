#pragma once

#include "api/ProgramLauncher.h"

namespace qr::os {

// Starts executables with QProcess (no shell, so no argument is ever split, quoted or expanded)
// and gives everything else to the desktop's opener. Links Qt GUI and needs a QGuiApplication for
// documents and web addresses.
class DesktopLauncher : public ProgramLauncher {
  public:
    long launch(const LaunchRequest& request) override;
};

} // namespace qr::os
