#pragma once

#include "api/HelpViewer.h"

namespace qr::os {

// Opens the help file with the desktop's handler for its type. Links Qt GUI and needs a
// QGuiApplication.
class DesktopHelpViewer : public HelpViewer {
  public:
    void showContents(const std::string& helpFile) override;
};

} // namespace qr::os
