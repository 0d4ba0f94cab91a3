#pragma once

#include <functional>
#include <string>

namespace qr {

using EnvironmentLookup = std::function<std::string(const char* name)>;

// Whether a window can be shown: a display server is named, or the caller chose a Qt platform
// that needs none (offscreen, for example).
bool displayAvailable(const EnvironmentLookup& environment);

} // namespace qr
