#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace qr {

// The value of every value switch; empty where a switch was not given.
// The passwords are cleared from memory when a copy goes.
struct SwitchValues {
    std::string ReportName, Destination, FileType, FileName;
    std::string DatabaseConnectionType, UserID, Password, DatabasePassword;
    std::string To1, To2, To3, CC1, CC2, CC3;
    std::string Subject, EmailSystem, eMailProfile;
    // -p, once per value: NAME=VALUE.
    std::vector<std::string> Parameters;
    std::string BurstField, Journal, Share;

    ~SwitchValues();
};

struct CommandLine {
    enum class Action {
        Interactive,
        Batch,
        ShowSwitchHelp,
        PrintUsage,
        PrintVersion,
        Describe,
        Malformed,
        UnknownWord,
        FileNameNotUtf8
    };

    Action action = Action::Interactive;
    // For Describe, the report is ReportName.
    SwitchValues values;
    // Malformed: the switch as typed and the token that stood for its value (empty when the switch
    // was the last token). UnknownWord: the word, and the switch whose value it follows (empty when
    // it follows none). FileNameNotUtf8: the switch and its value.
    std::string problemSwitch;
    std::string problemWord;
    // The word may belong to a password, so it is never shown.
    bool problemWordSecret = false;
    // The switch takes a password.
    bool problemSwitchPassword = false;
    // The switch takes a value in square brackets.
    bool problemSwitchBracketed = false;
    // The positions of the tokens that hold or may hold passwords, whatever the action.
    std::vector<std::size_t> secretTokens;
};

// Reads the program's argument words. A help or version switch ends the walk at once, as does a
// value switch without a usable value. In batch mode a word that is no switch and no value is an
// error (it is most likely part of a value that the shell split), and so is a report or file name
// that is not UTF-8 (Qt would name a different file); otherwise they are ignored.
CommandLine parseCommandLine(const std::vector<std::string>& tokens);

// The positions of the words that hold or may hold a password: the word after a password switch
// (whatever it is), further words of such a value that the shell split off, and any other word that
// carries a password switch's name, whatever its dashes ("-pw=...", "--password=...", "/dpw:...").
std::vector<std::size_t> passwordWords(const std::vector<std::string>& tokens);

// The value that starts at tokens[index]. A value in square brackets runs to the first token that
// ends with "]", its tokens joined by single spaces and the brackets removed; without a closing
// bracket, or without an opening one, the token is the value. `index` is left on the last token used.
std::string GetSwitchValue(const std::vector<std::string>& tokens, std::size_t& index);

} // namespace qr
