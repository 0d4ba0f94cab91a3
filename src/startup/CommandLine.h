#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace qr {

// The value of every value switch; empty where a switch was not given.
struct SwitchValues {
    std::string ReportName, Destination, FileType, FileName;
    std::string DatabaseConnectionType, UserID, Password, DatabasePassword;
    std::string To1, To2, To3, CC1, CC2, CC3;
    std::string Subject, EmailSystem, eMailProfile;
};

struct CommandLine {
    enum class Action { Interactive, Batch, ShowSwitchHelp, PrintUsage, PrintVersion, Malformed };

    Action action = Action::Interactive;
    SwitchValues values;
    // For a malformed command line: the switch as typed and the token that stood for its value
    // (empty when the switch was the last token).
    std::string malformedSwitch;
    std::string malformedValue;
};

// Reads the program's argument words. A help or version switch ends the walk at once, as does a
// value switch without a usable value.
CommandLine parseCommandLine(const std::vector<std::string>& tokens);

// The value that starts at tokens[index]. A value in square brackets runs to the first token that
// ends with "]", its tokens joined by single spaces and the brackets removed; without a closing
// bracket, or without an opening one, the token is the value. `index` is left on the last token used.
std::string GetSwitchValue(const std::vector<std::string>& tokens, std::size_t& index);

} // namespace qr
