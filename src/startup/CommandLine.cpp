#include "startup/CommandLine.h"

#include "util/Text.h"

#include <array>
#include <initializer_list>
#include <optional>
#include <string_view>
#include <utility>

namespace qr {

namespace {

enum class SwitchKind { Batch, Help, Word, Bracketed };

struct Switch {
    std::initializer_list<std::string_view> names;
    SwitchKind kind;
    std::string SwitchValues::*value = nullptr;
};

const std::array<Switch, 19> switches = {{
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
}};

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

bool isPassword(const Switch& candidate) {
    return candidate.value == &SwitchValues::Password || candidate.value == &SwitchValues::DatabasePassword;
}

// A value token may not stand for a switch; "/" alone starts an absolute path here.
bool isUsableValue(const std::string& token) {
    return findSwitch(token) == nullptr && !token.starts_with('-');
}

// The switch at switchIndex has no usable value; a password's value is never kept for the message.
void markMalformed(CommandLine& result, const std::vector<std::string>& tokens, std::size_t switchIndex,
                   bool secretValue) {
    result.action = CommandLine::Action::Malformed;
    result.problemSwitch = tokens[switchIndex];
    result.problemWordSecret = secretValue;
    if (switchIndex + 1 < tokens.size() && !secretValue)
        result.problemWord = tokens[switchIndex + 1];
}

} // namespace

std::string GetSwitchValue(const std::vector<std::string>& tokens, std::size_t& index) {
    const std::string& first = tokens[index];
    if (!first.starts_with('['))
        return first;
    for (std::size_t last = index; last < tokens.size(); ++last) {
        if (!tokens[last].ends_with(']'))
            continue;
        std::string joined = first;
        for (std::size_t i = index + 1; i <= last; ++i)
            joined.append(" ").append(tokens[i]);
        index = last;
        return joined.substr(1, joined.size() - 2);
    }
    return first;
}

CommandLine parseCommandLine(const std::vector<std::string>& tokens) {
    using Action = CommandLine::Action;
    CommandLine result;
    bool batch = false;
    const Switch* previousValueOf = nullptr;
    std::string valueSwitchToken;
    std::optional<CommandLine> unknownWord;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        if (tokens[i] == "--help" || tokens[i] == "--version") {
            result.action = tokens[i] == "--help" ? Action::PrintUsage : Action::PrintVersion;
            return result;
        }
        if (tokens[i] == "--describe") {
            if (i + 1 == tokens.size() || !isUsableValue(tokens[i + 1])) {
                markMalformed(result, tokens, i, false);
                return result;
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
            if (!unknownWord) {
                unknownWord.emplace();
                unknownWord->action = Action::UnknownWord;
                unknownWord->problemWordSecret = valueOf && isPassword(*valueOf);
                if (!unknownWord->problemWordSecret)
                    unknownWord->problemWord = tokens[i];
                unknownWord->problemSwitchBracketed = valueOf && valueOf->kind == SwitchKind::Bracketed;
                if (valueOf)
                    unknownWord->problemSwitch = valueSwitchToken;
            }
            continue;
        }
        switch (found->kind) {
        case SwitchKind::Batch:
            batch = true;
            break;
        case SwitchKind::Help:
            result.action = Action::ShowSwitchHelp;
            return result;
        case SwitchKind::Word:
        case SwitchKind::Bracketed: {
            if (i + 1 == tokens.size() || !isUsableValue(tokens[i + 1])) {
                markMalformed(result, tokens, i, isPassword(*found));
                return result;
            }
            valueSwitchToken = tokens[i];
            ++i;
            if (isPassword(*found))
                result.secretTokens.push_back(i);
            result.values.*found->value =
                found->kind == SwitchKind::Bracketed ? GetSwitchValue(tokens, i) : tokens[i];
            previousValueOf = found;
            break;
        }
        }
    }
    if (batch && unknownWord) {
        unknownWord->secretTokens = std::move(result.secretTokens);
        return *unknownWord;
    }
    result.action = batch ? Action::Batch : Action::Interactive;
    return result;
}

} // namespace qr
