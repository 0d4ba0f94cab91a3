/*
 * Turns the program's argument words into a CommandLine by looking each word up in one table of
 * switches, where each entry gives a switch's spellings, how its value is taken and which
 * SwitchValues member receives it. parseCommandLine first has passwordWords mark every word that
 * holds or may hold a password, because markMalformed and the unknown-word report read those
 * positions to keep such words out of messages. Only then does it walk the words, taking values
 * with GetSwitchValue. passwordWords repeats the value-skipping rules of that walk on its own, so
 * a change to how values are taken affects both walks.
 */
#include "startup/CommandLine.h"

#include "api/SecretMemory.h"
#include "util/Text.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <optional>
#include <string_view>
#include <utility>

namespace qr {

namespace {

// How a switch takes its value: Batch and Help take none, Word takes the next word as it stands,
// Bracketed may join a square-bracketed value over several words, and RepeatedBracketed does the
// same but appends each value to a list.
enum class SwitchKind { Batch, Help, Word, Bracketed, RepeatedBracketed };

// One table entry; in the table, a switch that takes a value sets exactly one of value and values,
// while Batch and Help leave both null.
struct Switch {
    std::initializer_list<std::string_view> names;
    SwitchKind kind;
    std::string SwitchValues::*value = nullptr;
    std::vector<std::string> SwitchValues::*values = nullptr;
};

// Order matters: findSwitch answers "/?" with entry 1, which must stay the help switch. A form
// listed by two entries would always resolve to the first of them.
const std::array<Switch, 23> switches = {{
    {{"batchmode", "b"}, SwitchKind::Batch},
    {{"help", "h"}, SwitchKind::Help},
    {{"reportname", "rn"}, SwitchKind::Bracketed, &SwitchValues::ReportName},
    {{"destination", "d"}, SwitchKind::Word, &SwitchValues::Destination},
    {{"filetype", "ft"}, SwitchKind::Word, &SwitchValues::FileType},
    {{"filename", "fn"}, SwitchKind::Bracketed, &SwitchValues::FileName},
    {{"databaseconnectiontype", "dc"}, SwitchKind::Word, &SwitchValues::DatabaseConnectionType},
    {{"userid", "u"}, SwitchKind::Word, &SwitchValues::UserID},
    {{"password", "pw"}, SwitchKind::Word, &SwitchValues::Password},
    // The help lists "/dpw", so it is accepted beside "/dbp".
    {{"databasepassword", "dbp", "dpw"}, SwitchKind::Word, &SwitchValues::DatabasePassword},
    {{"to1"}, SwitchKind::Word, &SwitchValues::To1},
    {{"to2"}, SwitchKind::Word, &SwitchValues::To2},
    {{"to3"}, SwitchKind::Word, &SwitchValues::To3},
    {{"cc1"}, SwitchKind::Word, &SwitchValues::CC1},
    {{"cc2"}, SwitchKind::Word, &SwitchValues::CC2},
    {{"cc3"}, SwitchKind::Word, &SwitchValues::CC3},
    {{"subject", "s"}, SwitchKind::Bracketed, &SwitchValues::Subject},
    {{"emailsystem", "e"}, SwitchKind::Word, &SwitchValues::EmailSystem},
    {{"emailprofile", "ep"}, SwitchKind::Bracketed, &SwitchValues::eMailProfile},
    {{"parameter", "p"}, SwitchKind::RepeatedBracketed, nullptr, &SwitchValues::Parameters},
    {{"burst"}, SwitchKind::Word, &SwitchValues::BurstField},
    {{"journal"}, SwitchKind::Bracketed, &SwitchValues::Journal},
    {{"share"}, SwitchKind::Word, &SwitchValues::Share},
}};

// Accepts exactly one leading "-" or "/" and compares the lower-cased rest with every form, so
// "-RN", "/rn" and "-reportname" find the same entry while "--rn" finds none; a word shorter than
// two characters or without such a prefix is never a switch.
const Switch* findSwitch(const std::string& token) {
    const std::string lower = toLowerAscii(token);
    if (lower == "/?")
        return &switches[1];
    if (lower.size() < 2 || (lower[0] != '-' && lower[0] != '/'))
        return nullptr;
    const std::string_view name = std::string_view(lower).substr(1);
    for (const Switch& candidate : switches)
        for (std::string_view form : candidate.names)
            if (form == name)
                return &candidate;
    return nullptr;
}

// Identifies a password switch by the member it fills, so any form of -pw or -dbp counts.
bool isPassword(const Switch& candidate) {
    return candidate.value == &SwitchValues::Password || candidate.value == &SwitchValues::DatabasePassword;
}

// The switches whose values are file names and are therefore checked for UTF-8.
bool namesFile(const Switch& candidate) {
    return candidate.value == &SwitchValues::ReportName || candidate.value == &SwitchValues::FileName;
}

// "-pw=x", "--password=x", "/dpw:x", "pwx": a password written onto some form of its switch.
bool carriesPasswordName(const std::string& token) {
    const std::string lower = toLowerAscii(token);
    // Strips every leading "-" and "/" (a word made only of these leaves an empty name, which
    // matches nothing), then tests whether the rest begins with any form of a password switch;
    // "--password=x" leaves "password=x", which begins with "password".
    const std::string_view name =
        std::string_view(lower).substr(std::min(lower.find_first_not_of("-/"), lower.size()));
    for (const Switch& candidate : switches)
        if (isPassword(candidate))
            for (std::string_view form : candidate.names)
                if (name.starts_with(form))
                    return true;
    return false;
}

// A value token may not stand for a switch; "/" alone starts an absolute path here.
bool isUsableValue(const std::string& token) {
    // For example "/" and "/tmp/out.pdf" are usable because neither is a table switch, while "/b"
    // is the batch switch and "-x" starts with a dash, so neither is taken as a value.
    return findSwitch(token) == nullptr && !token.starts_with('-');
}

bool contains(const std::vector<std::size_t>& positions, std::size_t position) {
    return std::find(positions.begin(), positions.end(), position) != positions.end();
}

// The switch at switchIndex has no usable value; a word that may be a password is never kept for
// the message.
void markMalformed(CommandLine& result, const std::vector<std::string>& tokens, std::size_t switchIndex,
                   const Switch* found) {
    result.action = CommandLine::Action::Malformed;
    result.problemSwitch = tokens[switchIndex];
    result.problemSwitchPassword = found && isPassword(*found);
    // Relies on secretTokens being filled already; when the switch is the last word, problemWord
    // stays empty.
    result.problemWordSecret = contains(result.secretTokens, switchIndex + 1);
    if (switchIndex + 1 < tokens.size() && !result.problemWordSecret)
        result.problemWord = tokens[switchIndex + 1];
}

// Qt decodes file names as UTF-8 and turns other bytes into U+FFFD, so it would open or write a file
// of a different name.
std::optional<CommandLine> fileNameNotUtf8(const std::string& switchToken, const std::string& value) {
    if (isValidUtf8(value))
        return std::nullopt;
    // Carries only the action, switch and value; callers move secretTokens into it themselves.
    CommandLine problem;
    problem.action = CommandLine::Action::FileNameNotUtf8;
    problem.problemSwitch = switchToken;
    problem.problemWord = value;
    return problem;
}

} // namespace

// Each SwitchValues, copies included, passes both passwords to forgetSecret as it is destroyed.
SwitchValues::~SwitchValues() {
    forgetSecret(Password);
    forgetSecret(DatabasePassword);
}

std::vector<std::size_t> passwordWords(const std::vector<std::string>& tokens) {
    std::vector<std::size_t> found;
    // True while the words being read may still be the shell-split rest of a password value; any
    // word that is not marked ends that run.
    bool splitFromPassword = false;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const Switch* named = findSwitch(tokens[i]);
        // Only switches with a single value member take this branch; Batch, Help and -p have none,
        // so the word after -p is checked like any other word.
        if (named && named->value) {
            splitFromPassword = isPassword(*named);
            if (i + 1 == tokens.size())
                break;
            if (splitFromPassword) {
                // The word after a password switch is marked and skipped whatever it is, even if
                // it starts with "-" or names a switch.
                found.push_back(++i);
            } else if (isUsableValue(tokens[i + 1])) {
                ++i;
                // Skips the rest of a bracketed value so its words are not checked one by one; for
                // "-rn [a b]" i ends on "b]".
                if (named->kind == SwitchKind::Bracketed)
                    GetSwitchValue(tokens, i);
            }
            continue;
        }
        // Example: for "-pw my secret -b", "my" is marked by the switch branch and "secret" here
        // because splitFromPassword is still set; "-b" is a switch without a value and clears it,
        // giving positions 1 and 2.
        if (!named && (carriesPasswordName(tokens[i]) || (splitFromPassword && !tokens[i].starts_with('-'))))
            found.push_back(i);
        else
            splitFromPassword = false;
    }
    return found;
}

std::string GetSwitchValue(const std::vector<std::string>& tokens, std::size_t& index) {
    const std::string& first = tokens[index];
    if (!first.starts_with('['))
        return first;
    // The search starts at index itself, so a single word "[x]" closes at once and yields "x";
    // "[Monthly" followed by "Sales]" yields "Monthly Sales" and leaves index on the second word.
    for (std::size_t last = index; last < tokens.size(); ++last) {
        if (!tokens[last].ends_with(']'))
            continue;
        std::string joined = first;
        for (std::size_t i = index + 1; i <= last; ++i)
            joined.append(" ").append(tokens[i]);
        index = last;
        return joined.substr(1, joined.size() - 2);
    }
    // No word closes the bracket: the first word is returned with its "[" and index does not move.
    return first;
}

CommandLine parseCommandLine(const std::vector<std::string>& tokens) {
    using Action = CommandLine::Action;
    CommandLine result;
    // Filled before the walk because markMalformed and the unknown-word report read it.
    result.secretTokens = passwordWords(tokens);
    bool batch = false;
    const Switch* previousValueOf = nullptr;
    std::string valueSwitchToken;
    // The first problem that stops a batch run; an interactive start ignores it.
    std::optional<CommandLine> batchProblem;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        // Matched exactly and case-sensitively before findSwitch, which would read "--help" as
        // "-help" and find nothing; it ends the walk even when -b came earlier.
        if (tokens[i] == "--help" || tokens[i] == "--version") {
            result.action = tokens[i] == "--help" ? Action::PrintUsage : Action::PrintVersion;
            return result;
        }
        // Takes the next word as the report name as it stands, with no square brackets joined, and
        // returns at once, ignoring every other word, -b included.
        if (tokens[i] == "--describe") {
            if (i + 1 == tokens.size() || !isUsableValue(tokens[i + 1])) {
                markMalformed(result, tokens, i, nullptr);
                return result;
            }
            if (auto problem = fileNameNotUtf8(tokens[i], tokens[i + 1])) {
                problem->secretTokens = std::move(result.secretTokens);
                return *problem;
            }
            result.action = Action::Describe;
            result.values.ReportName = tokens[i + 1];
            return result;
        }
        const Switch* found = findSwitch(tokens[i]);
        // A word starting with "-" is a misspelt switch rather than the rest of a value.
        const Switch* valueOf = std::exchange(previousValueOf, nullptr);
        if (tokens[i].starts_with('-'))
            valueOf = nullptr;
        if (!found) {
            // Only the first unknown word is recorded; it matters only if -b also appears, before
            // or after it.
            if (!batchProblem) {
                batchProblem.emplace();
                batchProblem->action = Action::UnknownWord;
                batchProblem->problemWordSecret = contains(result.secretTokens, i);
                if (!batchProblem->problemWordSecret)
                    batchProblem->problemWord = tokens[i];
                // Example: in "-s Monthly Sales", "Sales" is unknown right after the value of the
                // Bracketed -s, so the message can suggest square brackets.
                batchProblem->problemSwitchBracketed =
                    valueOf && (valueOf->kind == SwitchKind::Bracketed ||
                                valueOf->kind == SwitchKind::RepeatedBracketed);
                if (valueOf)
                    batchProblem->problemSwitch = valueSwitchToken;
            }
            continue;
        }
        switch (found->kind) {
        case SwitchKind::Batch:
            batch = true;
            break;
        case SwitchKind::Help:
            // Returns at once, so later words are never read and an earlier unknown word is
            // dropped.
            result.action = Action::ShowSwitchHelp;
            return result;
        case SwitchKind::Word:
        case SwitchKind::Bracketed:
        case SwitchKind::RepeatedBracketed: {
            // A missing or unusable value ends the walk even when -b is absent.
            if (i + 1 == tokens.size() || !isUsableValue(tokens[i + 1])) {
                markMalformed(result, tokens, i, found);
                return result;
            }
            valueSwitchToken = tokens[i];
            ++i;
            if (found->kind == SwitchKind::RepeatedBracketed) {
                (result.values.*found->values).push_back(GetSwitchValue(tokens, i));
            } else {
                std::string& value = result.values.*found->value;
                // A second use of the same single-value switch overwrites the first; a Word switch
                // takes "[x" literally.
                value = found->kind == SwitchKind::Bracketed ? GetSwitchValue(tokens, i) : tokens[i];
                // A non-UTF-8 report or file name is recorded only if no earlier problem was, and
                // like an unknown word it stops only a batch run.
                if (namesFile(*found) && !batchProblem)
                    batchProblem = fileNameNotUtf8(valueSwitchToken, value);
            }
            previousValueOf = found;
            break;
        }
        }
    }
    if (batch && batchProblem) {
        // The returned problem carries the secret positions but none of the parsed values.
        batchProblem->secretTokens = std::move(result.secretTokens);
        return *batchProblem;
    }
    result.action = batch ? Action::Batch : Action::Interactive;
    return result;
}

} // namespace qr
