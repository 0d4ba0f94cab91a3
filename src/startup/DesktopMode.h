#pragma once

#include "startup/ExitStatus.h"

namespace qr {

// The modes that show windows. Each creates the widget application itself, so the batch mode
// never does.

// Shows the switch help window until it is closed; false when there is no display.
bool showSwitchHelpWindow(int& argc, char** argv);

// Runs the main window until the program ends; without a display, says so.
Ending runMainWindow(int& argc, char** argv);

} // namespace qr
