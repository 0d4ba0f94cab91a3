/*
 * Runs the program for one list of argument words: parses them, asks the host to forget each
 * password word, carries out the chosen action and writes the ending's message to standard error
 * with a "quillrun: " prefix. A batch run fills in blank passwords, copies the switch values the
 * destination uses into a clsCrystalReports job and turns its outcome, or any std::exception it
 * throws, into an exit status. StartupContext supplies the outside services; environment,
 * holdingPasswords, forgetArgument and the window callbacks may be empty.
 */
#include "startup/Main.h"

#include "api/Error.h"
#include "api/ReportRuntime.h"
#include "api/SecretMemory.h"
#include "engine/ReportDescription.h"
#include "engine/clsCrystalReports.h"
#include "startup/CommandLine.h"
#include "startup/ExitStatus.h"
#include "startup/Usage.h"
#include "util/AsError.h"
#include "util/Text.h"

namespace qr {

namespace {

// Case-insensitive, so "export" and "Export" both count.
bool isDestination(const std::string& value) {
    const std::string destination = toUpperAscii(value);
    return destination == "EXPORT" || destination == "EMAIL" || destination == "PRINTER";
}

void fillJob(clsCrystalReports& job, const SwitchValues& values) {
    job.DatabaseConnectionType(values.DatabaseConnectionType);
    job.UserID = values.UserID;
    job.Password = values.Password;
    job.DatabasePassword = values.DatabasePassword;
    job.Destination = values.Destination;
    // Handed over whatever the destination, so that a burst the destination cannot take is refused.
    job.BurstField = values.BurstField;
    job.Journal = values.Journal;
    job.Share = values.Share;

    // Values are copied only where the destination uses them, so an unknown destination leaves the
    // job without a report name, which runBatch then reports as an unknown destination.
    const std::string destination = toUpperAscii(values.Destination);
    if (isDestination(destination)) {
        job.ReportName = values.ReportName;
        job.Parameters = values.Parameters;
    }
    if (destination == "EXPORT" || destination == "EMAIL") {
        job.FileType = values.FileType;
        job.FileName = values.FileName;
    }
    if (destination == "EMAIL") {
        job.To1 = values.To1;
        job.To2 = values.To2;
        job.To3 = values.To3;
        job.CC1 = values.CC1;
        job.CC2 = values.CC2;
        job.CC3 = values.CC3;
        job.Subject = values.Subject;
        job.EmailSystem = values.EmailSystem;
        job.eMailProfile = values.eMailProfile;
    }
}

// Runs the work and turns what it throws into the program's ending.
Ending endingOf(const std::function<Ending()>& work) {
    try {
        return work();
    } catch (const std::exception& failure) {
        // Anything not derived from std::exception is not caught here.
        return endingFor(asError(failure));
    }
}

Ending runBatch(SwitchValues& values, StartupContext& context) {
    // Without an environment reader the passwords stay as given; a credentials problem stops the
    // run with Config before any report runtime is opened.
    if (context.environment)
        if (const std::string problem = fillBlankPasswords(values, context.environment); !problem.empty())
            return {exitstatus::Config, problem};
    // Called before the job is built, and only when a password is present.
    if (context.holdingPasswords && (!values.Password.empty() || !values.DatabasePassword.empty()))
        context.holdingPasswords();
    return endingOf([&] {
        clsCrystalReports job(context.openReportRuntime(), ConnectionTrace::forThisBuild(),
                              context.openMailSession);
        fillJob(job, values);
        // fillJob has already copied both passwords into the job, so the switch values' copies are
        // forgotten before the report runs.
        forgetSecret(values.Password);
        forgetSecret(values.DatabasePassword);
        BatchOutcome outcome = job.RunReport();
        // An unknown destination leaves the job without a report name; name the real cause.
        if (outcome.kind == BatchOutcome::Kind::BlankReportName && !trimSpaces(values.ReportName).empty() &&
            !isDestination(values.Destination))
            outcome = {BatchOutcome::Kind::UnknownDestination, values.Destination};
        return endingFor(outcome);
    });
}

Ending describe(const std::string& report, StartupContext& context) {
    return endingOf([&] {
        describeReport(*context.openReportRuntime(), report, context.out);
        // A successful description ends with Ok and no message.
        return Ending{};
    });
}

} // namespace

int Main(const std::vector<std::string>& tokens, StartupContext& context) {
    using Action = CommandLine::Action;
    CommandLine commandLine = parseCommandLine(tokens);
    // Done for every action, usage and version included, before anything else runs.
    if (context.forgetArgument)
        for (std::size_t index : commandLine.secretTokens)
            context.forgetArgument(index);
    Ending ending;
    switch (commandLine.action) {
    case Action::PrintUsage:
        printUsage(context.out);
        break;
    case Action::PrintVersion:
        context.out << "quillrun " << QUILLRUN_VERSION << '\n';
        break;
    case Action::ShowSwitchHelp:
        // Falls back to the text help when no window callback is given or it reports no display.
        if (!context.showSwitchHelpWindow || !context.showSwitchHelpWindow())
            printSwitchHelp(context.out);
        break;
    case Action::Describe:
        ending = describe(commandLine.values.ReportName, context);
        break;
    case Action::Malformed:
        ending = endingForMalformed(commandLine);
        break;
    case Action::UnknownWord:
        ending = endingForUnknownWord(commandLine);
        break;
    case Action::FileNameNotUtf8:
        ending = endingForFileNameNotUtf8(commandLine);
        break;
    case Action::Interactive:
        ending = context.runMainWindow
                     ? context.runMainWindow()
                     : Ending{exitstatus::Unavailable, "the interactive window is not available "
                                                       "in this build; run a report with -b "
                                                       "(see --help)"};
        break;
    case Action::Batch:
        ending = runBatch(commandLine.values, context);
        break;
    }
    // Actions that keep the default Ending (usage, version, help) end with Ok and write nothing
    // here.
    if (!ending.message.empty())
        context.err << "quillrun: " << ending.message << '\n';
    return ending.status;
}

} // namespace qr
