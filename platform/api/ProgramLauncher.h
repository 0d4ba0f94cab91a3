#pragma once

#include <string>
#include <vector>

namespace qr::os {

// Show commands, numbered as the shell's open operation numbers them.
inline constexpr int SW_SHOWNORMAL = 1;
inline constexpr int SW_SHOWMAXIMIZED = 3;
inline constexpr int SW_SHOWDEFAULT = 10;

// Launch results keep the shell's convention: above 32 is success, 0 to 32 a failure.
inline constexpr long SE_ERR_FNF = 2;          // the program or document does not exist
inline constexpr long SE_ERR_PNF = 3;          // the working folder does not exist
inline constexpr long SE_ERR_ACCESSDENIED = 5; // the program exists but cannot be started
inline constexpr long SE_ERR_NOASSOC = 31;     // no desktop program opens this document or address
inline constexpr long LAUNCH_SUCCEEDED = 42;

inline bool launchSucceeded(long result) {
    return result > 32;
}

struct LaunchRequest {
    // An executable, a document or a folder (absolute, or relative to the working folder; a bare
    // program name is also looked up on PATH), or a web address such as "https://..." or "mailto:...".
    std::string target;
    // Handed to an executable one element per argument, never through a shell; documents and web
    // addresses take none.
    std::vector<std::string> arguments;
    // The folder an executable starts in; empty keeps the caller's.
    std::string workingFolder;
    // How the caller would like the window shown. Programs here decide their own window state, so
    // this is a wish the desktop cannot enforce.
    int showCommand = SW_SHOWNORMAL;
};

// Starts outside programs the way the shell's "open" does. An executable is started detached and
// the call returns without waiting; a document or web address goes to the desktop's opener. Nothing
// is ever shown to the user on failure: the result number is the only report.
class ProgramLauncher {
  public:
    virtual ~ProgramLauncher() = default;
    virtual long launch(const LaunchRequest& request) = 0;
};

} // namespace qr::os
