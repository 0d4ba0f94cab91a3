/*
 * Checks that explainedErrorText builds the message-box text for an error from the hint table it
 * is given. A number with a hint gets one procedure's head and then the hint after a blank line; a
 * number without one gets the other procedure's head and no hint; 20545 gets no text in either
 * table. The two tables are compared as well: the summary table words 20534 differently and has no
 * hint for 20599.
 */
#include "ui/main/ErrorHints.h"
#include "api/Error.h"

#include <gtest/gtest.h>

namespace qr {
namespace {

// Fields are separated by carriage returns, and each caption is followed by two spaces.
const std::string ExplainedHead = "Error Occurred in Procedure:  cmdRunReport.OkButtonClick\rError Number  ";
const std::string PlainHead = "Error Occurred in Procedure:  cmdRunReport.cmdPrintClick\rError Number  ";

// Builds the expected text for Error(number, "Runtime", "Failed") followed by a hint; the second
// "\r" before the hint makes the blank line.
std::string explained(long number, const std::string& hint) {
    return ExplainedHead + std::to_string(number) +
           "\rError Source:  Runtime\r\rError Description:  Failed\r\r" + hint;
}

TEST(ErrorHints, RunAndSummaryBoxesCarryTheHintOfTheirNumber) {
    struct Case {
        const ErrorHints& hints;
        long number;
        std::optional<std::string> text;
    };
    const std::string formulaHint =
        "Solution: Open the Report in Crystal and then Run the Report, this will help you "
        "debug the Report's Formulas.\rYou could have a formula dividing by Zero or an "
        "error in the Record Selection Formula.";
    const std::string newerHint =
        "Solution: This Report was created with a newer version of Crystal Reports .\rYou "
        "will need to update the Crystal Runtime Engine on this Workstation.";
    // Without a hint the text stops right after the description, with no trailing separators.
    const std::string plain20599 = PlainHead + "20599\rError Source:  Runtime\r\rError Description:  Failed";
    const Case cases[] = {
        {runErrorHints(), 20534,
         explained(20534, "Solution: Open the Report in Crystal and Updated the Database Location")},
        {runErrorHints(), 20515, explained(20515, formulaHint)},
        {runErrorHints(), 20535, explained(20535, "User ID and Password may be Required")},
        {runErrorHints(), 20525, explained(20525, newerHint)},
        {runErrorHints(), 20599,
         explained(20599,
                   "Solution: Check The DSN Setup in the OBDC Configuration.\rThe DSN cannot be found on "
                   "this workstation or a User ID and Password May be required.")},
        {runErrorHints(), 20545, std::nullopt},
        {runErrorHints(), 20550, PlainHead + "20550\rError Source:  Runtime\r\rError Description:  Failed"},
        {summaryErrorHints(), 20534,
         explained(
             20534,
             "Possible Solutions:  \rOpen the Report in Crystal and Updated the Database Location\nMake "
             "sure that the Data Access Components(Files) required for Database Access have been "
             "installed on the Workstation. (Access(JET)/SQL/Oracle")},
        {summaryErrorHints(), 20515, explained(20515, formulaHint)},
        {summaryErrorHints(), 20535, explained(20535, "User ID and Password may be Required")},
        {summaryErrorHints(), 20525, explained(20525, newerHint)},
        {summaryErrorHints(), 20545, std::nullopt},
        {summaryErrorHints(), 20599, plain20599},
    };
    for (const Case& c : cases)
        EXPECT_EQ(explainedErrorText(Error(c.number, "Runtime", "Failed"), c.hints), c.text) << c.number;
}

} // namespace
} // namespace qr
