#pragma once

#include "api/ProgramLauncher.h"

#include <string>

namespace qr::os {

// Shows the program's help file with the desktop's handler for it and returns at once.
// Throws qr::Error with a launch result number (ProgramLauncher.h) when the file is missing
// (SE_ERR_FNF) or nothing on the desktop opens it (SE_ERR_NOASSOC).
class HelpViewer {
  public:
    virtual ~HelpViewer() = default;
    virtual void showContents(const std::string& helpFile) = 0;
};

} // namespace qr::os
