/*
 * Works out the two hive file paths from an environment lookup. A non-empty QUILLRUN_REGISTRY_DIR
 * holds both files; otherwise the user hive goes under an absolute XDG_CONFIG_HOME or the home
 * folder's .config, and the machine hive always goes under /etc/quillrun.
 * hiveLocationsFromEnvironment reads the process environment, taking unset variables as empty.
 */
#include "os/HiveLocations.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace qr::os {

namespace {
const char* const CurrentUserFile = "HKEY_CURRENT_USER.hive";
const char* const LocalMachineFile = "HKEY_LOCAL_MACHINE.hive";

std::string homeFolder(const EnvironmentLookup& environment) {
    std::string home = environment("HOME");
    // The password entry is only a fallback; if it fails too, home stays empty and the user hive
    // lands under "/.config".
    if (home.empty())
        if (const passwd* user = ::getpwuid(::getuid()))
            home = user->pw_dir;
    return home;
}
} // namespace

HiveLocations hiveLocations(const EnvironmentLookup& environment) {
    if (const std::string folder = environment("QUILLRUN_REGISTRY_DIR"); !folder.empty())
        return {folder + "/" + CurrentUserFile, folder + "/" + LocalMachineFile};
    std::string config = environment("XDG_CONFIG_HOME");
    // XDG locations ignore a relative path here.
    if (!config.starts_with('/'))
        config = homeFolder(environment) + "/.config";
    return {config + "/quillrun/" + CurrentUserFile, std::string("/etc/quillrun/") + LocalMachineFile};
}

HiveLocations hiveLocationsFromEnvironment() {
    return hiveLocations([](const char* name) {
        const char* value = std::getenv(name);
        return std::string(value ? value : "");
    });
}

} // namespace qr::os
