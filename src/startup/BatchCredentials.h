#pragma once

#include <functional>
#include <optional>
#include <string>

namespace qr {

struct SwitchValues;

// Reads one environment variable; nothing when it is not set.
using EnvironmentReader = std::function<std::optional<std::string>(const std::string& name)>;

// The credentials file: $XDG_CONFIG_HOME/quillrun/credentials, else ~/.config/quillrun/credentials.
std::string credentialsFilePath(const EnvironmentReader& environment);

// Passwords that the connection type uses and the command line leaves blank come from
// QUILLRUN_PASSWORD and QUILLRUN_DATABASE_PASSWORD (set, even to the empty text), else from the
// credentials file (lines "password=..." and "database-password=..."), which only its owner may
// read and which is read only for a password still missing. Returns why the file cannot be used, or
// an empty text.
std::string fillBlankPasswords(SwitchValues& values, const EnvironmentReader& environment);

} // namespace qr
