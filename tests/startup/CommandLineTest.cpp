#include "startup/CommandLine.h"

#include <gtest/gtest.h>

#include <sstream>

namespace qr {
namespace {

using Action = CommandLine::Action;

std::vector<std::string> words(const std::string& text) {
    std::vector<std::string> tokens;
    std::istringstream in(text);
    for (std::string word; in >> word;)
        tokens.push_back(word);
    return tokens;
}

TEST(CommandLine, CompleteExportReadsBracketedPaths) {
    const CommandLine line = parseCommandLine(
        words("-b -rn [/srv/reports/Sales Summary.rpt] -d EXPORT -ft PDF -fn [/srv/out/Sales Summary.pdf]"));
    EXPECT_EQ(line.action, Action::Batch);
    EXPECT_EQ(line.values.ReportName, "/srv/reports/Sales Summary.rpt");
    EXPECT_EQ(line.values.FileName, "/srv/out/Sales Summary.pdf");
    EXPECT_EQ(line.values.Destination, "EXPORT");
    EXPECT_EQ(line.values.FileType, "PDF");
    EXPECT_EQ(line.values.DatabaseConnectionType, "");
}

TEST(CommandLine, ShellQuotedWordWithSpacesIsOneValue) {
    const CommandLine line = parseCommandLine({"-b", "-rn", "/srv/my reports/a.rpt", "-d", "printer"});
    EXPECT_EQ(line.values.ReportName, "/srv/my reports/a.rpt");
    EXPECT_EQ(line.values.Destination, "printer");
}

struct ValueCase {
    std::string arguments;
    std::string SwitchValues::*field;
    std::string expected;
};

TEST(CommandLine, ValuesAreReadWithoutTheOldQuirks) {
    const std::vector<ValueCase> cases = {
        {"-b -s [Month-end figures]", &SwitchValues::Subject, "Month-end figures"},
        {"-b /s [Weekly sales]", &SwitchValues::Subject, "Weekly sales"},
        {"-b -fn /srv/out.pdf /s [Weekly sales]", &SwitchValues::FileName, "/srv/out.pdf"},
        {"-b -s [run -b now] -d EXPORT", &SwitchValues::Subject, "run -b now"},
        {"-b -s [no closing -d EXPORT", &SwitchValues::Subject, "[no"},
        {"-b -s [one]", &SwitchValues::Subject, "one"},
        {"-b -s []", &SwitchValues::Subject, ""},
        {"-b -ep [Sales Team] -rn x.rpt", &SwitchValues::eMailProfile, "Sales Team"},
        {"-b -dpw s3cret", &SwitchValues::DatabasePassword, "s3cret"},
        {"-b /dpw s3cret", &SwitchValues::DatabasePassword, "s3cret"},
        {"-b -DBP s3cret", &SwitchValues::DatabasePassword, "s3cret"},
        {"-b -u first -u second", &SwitchValues::UserID, "second"},
        {"-b -rn [a b.rpt] -rn [c.rpt]", &SwitchValues::ReportName, "c.rpt"},
        {"-b -pw \"quoted", &SwitchValues::Password, "\"quoted"},
        {"-b -to1 a@example.org -cc2 c@example.org", &SwitchValues::CC2, "c@example.org"},
        {"-b -rn-x.rpt -d EXPORT", &SwitchValues::ReportName, ""},
        {"-b -? -d EXPORT", &SwitchValues::Destination, "EXPORT"},
    };
    for (const ValueCase& c : cases) {
        const CommandLine line = parseCommandLine(words(c.arguments));
        EXPECT_EQ(line.action, Action::Batch) << c.arguments;
        EXPECT_EQ(line.values.*c.field, c.expected) << c.arguments;
    }
}

TEST(CommandLine, EmptyTokenIsAWordValue) {
    const CommandLine line = parseCommandLine({"-b", "-u", "", "bob"});
    EXPECT_EQ(line.action, Action::Batch);
    EXPECT_EQ(line.values.UserID, "");
}

TEST(CommandLine, ChoosesTheMode) {
    const std::vector<std::pair<std::string, Action>> cases = {
        {"", Action::Interactive},
        {"/srv/reports/a.rpt", Action::Interactive},
        {"-rn a.rpt -d EXPORT", Action::Interactive},
        {"-d EXPORT -BatchMode", Action::Batch},
        {"/B", Action::Batch},
        {"-b /? -d", Action::ShowSwitchHelp},
        {"-H", Action::ShowSwitchHelp},
        {"/help -rn", Action::ShowSwitchHelp},
        {"-b --help", Action::PrintUsage},
        {"--version -b", Action::PrintVersion},
        {"-b -rn", Action::Malformed},
        {"-rn", Action::Malformed},
        {"-b -d /b", Action::Malformed},
        {"-b -d -x", Action::Malformed},
        {"-b -fn /?", Action::Malformed},
        {"-b -u /dpw", Action::Malformed},
        {"-b -rn /srv/a.rpt -d EXPORT", Action::Batch},
        {"-b -fn / -d EXPORT", Action::Batch},
    };
    for (const auto& [arguments, action] : cases)
        EXPECT_EQ(parseCommandLine(words(arguments)).action, action) << arguments;
}

TEST(CommandLine, MalformedNamesTheSwitchAndItsValue) {
    const CommandLine last = parseCommandLine(words("-b -RN"));
    EXPECT_EQ(last.malformedSwitch, "-RN");
    EXPECT_EQ(last.malformedValue, "");
    const CommandLine followed = parseCommandLine(words("-d /b"));
    EXPECT_EQ(followed.malformedSwitch, "-d");
    EXPECT_EQ(followed.malformedValue, "/b");
}

TEST(GetSwitchValue, LeavesTheIndexOnTheLastTokenUsed) {
    const std::vector<std::string> tokens = {"-s", "[a", "b", "c]", "-b"};
    std::size_t index = 1;
    EXPECT_EQ(GetSwitchValue(tokens, index), "a b c");
    EXPECT_EQ(index, 3U);
    const std::vector<std::string> open = {"-s", "[a", "b"};
    index = 1;
    EXPECT_EQ(GetSwitchValue(open, index), "[a");
    EXPECT_EQ(index, 1U);
}

} // namespace
} // namespace qr
