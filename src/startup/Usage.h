#pragma once

#include <ostream>

namespace qr {

// The help window's lines, then where the rest is (for -h where no window can be shown).
void printSwitchHelp(std::ostream& out);
// Every switch with its long form and values, the exit statuses, and where the manual is.
void printUsage(std::ostream& out);

} // namespace qr
