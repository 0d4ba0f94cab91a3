#pragma once

#include "engine/BatchOutcome.h"
#include "util/ProgramEnd.h"

#include <string>

namespace qr {

class Error;
struct CommandLine;

// Exit statuses, as sysexits.h numbers them.
namespace exitstatus {
inline constexpr int Ok = 0;
inline constexpr int Usage = 64;
inline constexpr int NoInput = 66;
inline constexpr int Unavailable = 69;
inline constexpr int Software = 70;
inline constexpr int CannotCreate = 73;
inline constexpr int TemporaryFailure = 75;
inline constexpr int NoPermission = 77;
inline constexpr int Config = 78;
} // namespace exitstatus

// How the program ends: its status and the one line it writes to standard error (none on success).
struct Ending {
    int status = exitstatus::Ok;
    std::string message;
};

Ending endingFor(const BatchOutcome& outcome);
Ending endingFor(const Error& error);
Ending endingForMalformed(const CommandLine& commandLine);
Ending endingForUnknownWord(const CommandLine& commandLine);
Ending endingForFileNameNotUtf8(const CommandLine& commandLine);
// The user has already been told why in a message box; the line repeats it for logs.
Ending endingFor(const ProgramEnd& end);

} // namespace qr
