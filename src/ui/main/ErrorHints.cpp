/*
 * Holds two fixed tables of hint text keyed by runtime error number, each built once on first use,
 * and formats the text of an error box from an Error and one of those tables. The summary table
 * has its own database hint, borrows three hints from the run table and has no entry for an
 * unreachable source. Lines in the texts are separated by "\r".
 */
#include "ui/main/ErrorHints.h"

#include "api/Error.h"
#include "api/ReportErrors.h"

namespace qr {

namespace errors = runtime::errors;

const ErrorHints& runErrorHints() {
    static const ErrorHints hints = {
        {errors::DatabaseError, "Solution: Open the Report in Crystal and Updated the Database Location"},
        {errors::FormulaError,
         "Solution: Open the Report in Crystal and then Run the Report, this will help you "
         "debug the Report's Formulas.\rYou could have a formula dividing by Zero or an "
         "error in the Record Selection Formula."},
        {errors::LogOnRefused, "User ID and Password may be Required"},
        {errors::ReportLoadFailed,
         "Solution: This Report was created with a newer version of Crystal Reports "
         ".\rYou will need to update the Crystal Runtime Engine on this Workstation."},
        {errors::SourceUnreachable,
         "Solution: Check The DSN Setup in the OBDC Configuration.\rThe DSN cannot be "
         "found on this workstation or a User ID and Password May be required."},
    };
    return hints;
}

const ErrorHints& summaryErrorHints() {
    // The borrowed entries use at() on keys the run table always holds, so a hint edited there
    // changes in both tables.
    static const ErrorHints hints = {
        {errors::DatabaseError,
         "Possible Solutions:  \rOpen the Report in Crystal and Updated the Database Location\nMake sure "
         "that the "
         "Data Access Components(Files) required for Database Access have been installed on the Workstation. "
         "(Access(JET)/SQL/Oracle"},
        {errors::FormulaError, runErrorHints().at(errors::FormulaError)},
        {errors::LogOnRefused, runErrorHints().at(errors::LogOnRefused)},
        {errors::ReportLoadFailed, runErrorHints().at(errors::ReportLoadFailed)},
    };
    return hints;
}

std::optional<std::string> explainedErrorText(const Error& error, const ErrorHints& hints) {
    // A cancel yields no text, so the caller shows no box.
    if (error.number() == errors::Cancelled)
        return std::nullopt;
    const auto hint = hints.find(error.number());
    // The procedure named in the head follows the table: a number with a hint names
    // "cmdRunReport.OkButtonClick", any other names "cmdRunReport.cmdPrintClick".
    const std::string procedure =
        hint == hints.end() ? "cmdRunReport.cmdPrintClick" : "cmdRunReport.OkButtonClick";
    // An error with number N, source S and description D gives "Error Occurred in Procedure:
    // P\rError Number  N\rError Source:  S\r\rError Description:  D", with the hint added after a
    // blank line.
    std::string text = "Error Occurred in Procedure:  " + procedure + "\rError Number  " +
                       std::to_string(error.number()) + "\rError Source:  " + error.source() +
                       "\r\rError Description:  " + error.description();
    if (hint != hints.end())
        text += "\r\r" + hint->second;
    return text;
}

} // namespace qr
