#pragma once

#include <functional>
#include <string>

namespace qr::os {

// Where the hive of each root lives. QUILLRUN_REGISTRY_DIR, when set, moves both into that folder;
// otherwise HKEY_CURRENT_USER is under $XDG_CONFIG_HOME (default ~/.config) and HKEY_LOCAL_MACHINE
// under /etc.
struct HiveLocations {
    std::string currentUser;
    std::string localMachine;
};

using EnvironmentLookup = std::function<std::string(const char* name)>;

HiveLocations hiveLocations(const EnvironmentLookup& environment);
HiveLocations hiveLocationsFromEnvironment();

} // namespace qr::os
