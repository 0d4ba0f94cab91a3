/*
 * Tests parseCommandLine, which turns argument tokens into an action, the switch values, and, on
 * refusal, the switch and word at fault plus the token positions that hold passwords. It also
 * tests passwordWords and GetSwitchValue on their own. The words helper splits text on whitespace
 * the way an unquoted shell would, so a bracketed value arrives as several tokens the parser must
 * rejoin. Tests that pass a token vector directly model words the shell has already quoted.
 */
#include "startup/CommandLine.h"

#include <gtest/gtest.h>

#include <sstream>

namespace qr {
namespace {

using Action = CommandLine::Action;

// Consecutive spaces produce no empty tokens; "[a b]" becomes the two tokens "[a" and "b]".
std::vector<std::string> words(const std::string& text) {
    std::vector<std::string> tokens;
    std::istringstream in(text);
    for (std::string word; in >> word;)
        tokens.push_back(word);
    return tokens;
}

TEST(CommandLine, CompleteExportReadsBracketedPaths) {
    // Each bracketed path arrives as two tokens that are joined with one space and stripped of
    // their brackets; switches never given stay empty strings.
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
    // A single token that already holds a space is taken whole, with no brackets needed.
    const CommandLine line = parseCommandLine({"-b", "-rn", "/srv/my reports/a.rpt", "-d", "printer"});
    EXPECT_EQ(line.values.ReportName, "/srv/my reports/a.rpt");
    EXPECT_EQ(line.values.Destination, "printer");
}

TEST(CommandLine, ParameterSwitchGathersEveryValueInOrder) {
    // -p, /P and -parameter are one switch, and each use appends to Parameters in order instead of
    // replacing.
    std::vector<std::string> tokens =
        words("-b -p Period=startOfLastMonth..endOfLastMonth /P [Region=North East] "
              "-parameter Region=South -rn r.rpt");
    tokens.push_back("Note=it's 100% \"so\"");
    // The insertion lands before the last token, so the line ends "-p Note=..." and the quotes,
    // apostrophe and percent sign must survive untouched.
    tokens.insert(tokens.end() - 1, "-p");
    const CommandLine line = parseCommandLine(tokens);
    EXPECT_EQ(line.action, Action::Batch);
    EXPECT_EQ(line.values.ReportName, "r.rpt");
    EXPECT_EQ(line.values.Parameters,
              (std::vector<std::string>{"Period=startOfLastMonth..endOfLastMonth", "Region=North East",
                                        "Region=South", "Note=it's 100% \"so\""}));
    // Unbracketed, "East" is a second word after the value, so the line is refused and names
    // "East". The bracketed flag is set here and for -fn below but not for -ft; the Main test
    // shows such a refusal suggesting brackets or quotes.
    const CommandLine split = parseCommandLine(words("-b -p Region=North East"));
    EXPECT_EQ(split.action, Action::UnknownWord);
    EXPECT_EQ(split.problemWord, "East");
    EXPECT_TRUE(split.problemSwitchBracketed);
}

// Pairs an argument text with a pointer to the SwitchValues member that must hold the expected
// value, so one loop checks many fields.
struct ValueCase {
    std::string arguments;
    std::string SwitchValues::*field;
    std::string expected;
};

TEST(CommandLine, ValuesAreReadWithoutTheOldQuirks) {
    // A bracketed value may hold switch-like words. An unclosed bracket is kept as the literal
    // single word "[no", and "[]" gives an empty value. A path starting with "/" is a value, not a
    // switch. Dash, slash and alias spellings fill the same field, a repeated switch keeps its
    // last value, and a leading quote is an ordinary character.
    const std::vector<ValueCase> cases = {
        {"-b -s [Month-end figures]", &SwitchValues::Subject, "Month-end figures"},
        {"-b /s [Weekly sales]", &SwitchValues::Subject, "Weekly sales"},
        {"-b -fn /srv/out.pdf /s [Weekly sales]", &SwitchValues::FileName, "/srv/out.pdf"},
        {"-b -s [run -b now] -d EXPORT", &SwitchValues::Subject, "run -b now"},
        {"-b -s [no -d EXPORT", &SwitchValues::Subject, "[no"},
        {"-b -s [one]", &SwitchValues::Subject, "one"},
        {"-b -s []", &SwitchValues::Subject, ""},
        {"-b -ep [Sales Team] -rn x.rpt", &SwitchValues::eMailProfile, "Sales Team"},
        {"-b -BURST {Customers.id} -rn x.rpt", &SwitchValues::BurstField, "{Customers.id}"},
        {"-b -dpw s3cret", &SwitchValues::DatabasePassword, "s3cret"},
        {"-b /dpw s3cret", &SwitchValues::DatabasePassword, "s3cret"},
        {"-b -DBP s3cret", &SwitchValues::DatabasePassword, "s3cret"},
        {"-b -u first -u second", &SwitchValues::UserID, "second"},
        {"-b -rn [a b.rpt] -rn [c.rpt]", &SwitchValues::ReportName, "c.rpt"},
        {"-b -pw \"quoted", &SwitchValues::Password, "\"quoted"},
        {"-b -to1 a@example.org -cc2 c@example.org", &SwitchValues::CC2, "c@example.org"},
    };
    for (const ValueCase& c : cases) {
        const CommandLine line = parseCommandLine(words(c.arguments));
        EXPECT_EQ(line.action, Action::Batch) << c.arguments;
        EXPECT_EQ(line.values.*c.field, c.expected) << c.arguments;
    }
}

TEST(CommandLine, EmptyTokenIsAWordValue) {
    // An empty token counts as a present value, not a missing one, so the line stays a valid
    // batch.
    const CommandLine line = parseCommandLine({"-b", "-u", "", "-d", "EXPORT"});
    EXPECT_EQ(line.action, Action::Batch);
    EXPECT_EQ(line.values.UserID, "");
}

TEST(CommandLine, ChoosesTheMode) {
    // Without -b, /B or -BatchMode the line is interactive even with switches or stray words. Help
    // spellings win anywhere, even over a switch lacking its value, but "-?" is not one. A switch
    // followed by nothing or by another switch (including /? and /dpw) is Malformed, yet a lone
    // "/" is a value. Unknown switches and extra words in a batch give UnknownWord.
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
        {"-rn a.rpt stray words", Action::Interactive},
        {"-b -fn /srv/out/my report.csv", Action::UnknownWord},
        {"-b -rn-x.rpt -d EXPORT", Action::UnknownWord},
        {"-b -? -d EXPORT", Action::UnknownWord},
        {"-b -ftt CSV", Action::UnknownWord},
        {"-b --rn a.rpt", Action::UnknownWord},
        {"-b -u bob -dest EXPORT", Action::UnknownWord},
        {"-b -fn / -d EXPORT", Action::Batch},
    };
    for (const auto& [arguments, action] : cases)
        EXPECT_EQ(parseCommandLine(words(arguments)).action, action) << arguments;
}

TEST(CommandLine, ProblemNamesTheSwitchAndTheWord) {
    struct Case {
        std::vector<std::string> tokens;
        std::string problemSwitch, problemWord;
        bool secret, bracketed;
    };
    // For password switches the offending word is never stored and problemWordSecret is set
    // instead. A token gluing a password name to its value is refused with no switch named. An
    // unknown switch such as -ftt is named as the word with an empty switch, and "-d /b" names
    // "/b" even without -b.
    const std::vector<Case> cases = {
        {{"-b", "-RN"}, "-RN", "", false, false},
        {{"-d", "/b"}, "-d", "/b", false, false},
        {{"-b", "-pw", "-Secret1"}, "-pw", "", true, false},
        {{"-b", "/dpw", "-Secret1"}, "/dpw", "", true, false},
        {{"-b", "-fn", "/srv/out/my", "report.csv", "-d", "EXPORT"}, "-fn", "report.csv", false, true},
        {{"-b", "-pw", "two", "words"}, "-pw", "", true, false},
        {{"-b", "-pw=Secret1"}, "", "", true, false},
        {{"-b", "-u", "--password=Secret1"}, "-u", "", true, false},
        {{"-b", "-fn", "x.csv", "-Password:Secret1"}, "", "", true, false},
        {{"-b", "-ftt", "CSV"}, "", "-ftt", false, false},
        {{"-b", "-ft", "CSV", "CSV", "stray"}, "-ft", "CSV", false, false},
    };
    for (const Case& c : cases) {
        const CommandLine line = parseCommandLine(c.tokens);
        // Every case has at least two tokens, so tokens[1] is always a valid label.
        EXPECT_EQ(line.problemSwitch, c.problemSwitch) << c.tokens[1];
        EXPECT_EQ(line.problemWord, c.problemWord) << c.tokens[1];
        EXPECT_EQ(line.problemWordSecret, c.secret) << c.tokens[1];
        EXPECT_EQ(line.problemSwitchBracketed, c.bracketed) << c.tokens[1];
    }
}

TEST(CommandLine, NamesThePositionsOfPasswords) {
    // The listed indexes are the value after any spelling or case of -pw, -dpw or -dbp. They
    // include every following word of an unbracketed multi-word password, and a value even when it
    // looks like a switch. Any token that glues a password name to a value with "=", ":" or
    // nothing is listed too. Words merely containing "pw" are not, nor a password switch with no
    // value.
    const std::vector<std::pair<std::vector<std::string>, std::vector<std::size_t>>> cases = {
        {{"-b", "-pw", "a", "-u", "bob", "/DPW", "b", "-dbp", "c"}, {2, 6, 8}},
        {{"-b", "-pw", "my", "long", "secret", "-d", "PRINTER", "stray"}, {2, 3, 4}},
        {{"-b", "-pw", "-Secret"}, {2}},
        {{"-b", "-dpw", "/b"}, {2}},
        {{"-pw=Secret1", "-pw:Secret2", "/dpw:Secret3", "-pwSecret4", "-password=Secret5",
          "--password=Secret6", "---DBP=Secret7", "PASSWORD=Secret8"},
         {0, 1, 2, 3, 4, 5, 6, 7}},
        {{"-u", "-pw=Secret"}, {1}},
        {{"--help", "--password", "Secret"}, {1}},
        {{"-u", "pwadmin", "-rn", "pw.rpt", "-s", "[pw", "reset]", "-d", "PRINTER"}, {}},
        {{"-b", "-pw"}, {}},
    };
    for (const auto& [tokens, positions] : cases) {
        EXPECT_EQ(parseCommandLine(tokens).secretTokens, positions) << tokens[1];
        // passwordWords must find the same positions as the full parse in every case.
        EXPECT_EQ(passwordWords(tokens), positions) << tokens[1];
    }
}

TEST(CommandLine, ABatchRefusesAFileNameThatIsNotUtf8) {
    // The non-UTF-8 /FN name is reported ahead of the stray word that follows it, with the switch
    // spelled as typed.
    const CommandLine line = parseCommandLine({"-b", "-rn", "sales.rpt", "/FN", "out\xff.csv", "stray"});
    EXPECT_EQ(line.action, Action::FileNameNotUtf8);
    EXPECT_EQ(line.problemSwitch, "/FN");
    EXPECT_EQ(line.problemWord, "out\xff.csv");
    // A bracketed report name is checked after joining, and --describe's name is checked as well.
    EXPECT_EQ(parseCommandLine({"-b", "-rn", "[my", "sales\xc0\xaf.rpt]"}).action, Action::FileNameNotUtf8);
    EXPECT_EQ(parseCommandLine({"--describe", "sales\xff.rpt"}).action, Action::FileNameNotUtf8);
    // An interactive line skips the check, and a non-UTF-8 subject is allowed because only file
    // names are checked; valid UTF-8 such as "ø" passes.
    EXPECT_EQ(parseCommandLine({"-rn", "sales\xff.rpt"}).action, Action::Interactive);
    EXPECT_EQ(parseCommandLine({"-b", "-rn", "Tromsø.rpt", "-s", "bad\xff"}).action, Action::Batch);
}

TEST(GetSwitchValue, LeavesTheIndexOnTheLastTokenUsed) {
    // GetSwitchValue starts at the value's first token and, for a closed bracket, leaves the index
    // on the closing token "c]" (3). With no closing bracket it returns the one token as typed and
    // leaves the index unmoved.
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
