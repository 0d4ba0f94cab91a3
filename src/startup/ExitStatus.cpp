/*
 * Turns each way the program can end into an Ending: a sysexits status and the one line Main
 * writes to standard error. Batch outcomes, runtime and mail errors, the three command-line
 * problems and program ends each have their own function. Values from input pass through
 * printableText and are quoted where they stand inside a sentence, except the delivered message,
 * which is used as it is.
 */
#include "startup/ExitStatus.h"

#include "api/Error.h"
#include "api/MailErrors.h"
#include "api/ReportErrors.h"
#include "startup/CommandLine.h"
#include "util/Text.h"

namespace qr {

namespace {
// The quotes show where a value holding spaces begins and ends.
std::string quoted(const std::string& value) {
    std::string text(1, '"');
    text.append(printableText(value)).push_back('"');
    return text;
}
} // namespace

Ending endingFor(const BatchOutcome& outcome) {
    using Kind = BatchOutcome::Kind;
    // Quoted once up front for the cases that name the value.
    const std::string value = quoted(outcome.value);
    switch (outcome.kind) {
    case Kind::Delivered:
        // Success still writes a line when outcome.value is not empty, since Main prints any
        // non-empty message.
        return {exitstatus::Ok, outcome.value};
    case Kind::BlankReportName:
        return {exitstatus::Usage, "no report name given (-rn): " + value};
    case Kind::LogonFailed:
        return {exitstatus::NoPermission, "database logon failed for " + value};
    case Kind::UnknownDestination:
        return {exitstatus::Usage, "unknown destination " + value + " (use EXPORT, PRINTER or EMAIL)"};
    case Kind::UnknownFileType:
        return {exitstatus::Usage, "unknown export file type " + value +
                                       " (use PDF, XLS, XLSDATAONLY, WORD, CSV, TEXT, RTF, HTML, XML, REC, "
                                       "CRYSTAL or TAB)"};
    case Kind::UnknownMailSystem:
        return {exitstatus::Usage, "unknown mail system " + value + " (use MAPI, EXCHANGE or SMTP)"};
    case Kind::BlankFileName:
        return {exitstatus::Usage, "no file name given (-fn): " + value};
    case Kind::MailFailed:
        return {exitstatus::TemporaryFailure, "mail not accepted for " + value};
    case Kind::MalformedParameter:
        return {exitstatus::Usage, "parameter value " + value + " is not written NAME=VALUE (-p)"};
    case Kind::BurstRefused:
        // The outcome's text is the whole message, unquoted.
        return {exitstatus::Usage, printableText(outcome.value)};
    }
    // Reached only by a kind outside the listed ones.
    return {exitstatus::Software, "unexpected outcome"};
}

Ending endingFor(const Error& error) {
    namespace errors = runtime::errors;
    // Any error number not listed below ends with Software.
    int status = exitstatus::Software;
    switch (error.number()) {
    case errors::ReportLoadFailed:
    case errors::PictureUnreadable:
        status = exitstatus::NoInput;
        break;
    case errors::BadParameterValue:
        status = exitstatus::Usage;
        break;
    case errors::SourceUnreachable:
    case errors::NotAvailable:
    case errors::NoUsableFont:
    case errors::NoDefaultPrinter:
    case errors::PrinterNotFound:
    case errors::PrintRefused:
        status = exitstatus::Unavailable;
        break;
    case errors::LogOnRefused:
        status = exitstatus::NoPermission;
        break;
    case errors::OutputNotWritable:
    case messaging::errors::StoreFailed:
        status = exitstatus::CannotCreate;
        break;
    case messaging::errors::ProfileInvalid:
        status = exitstatus::Config;
        break;
    // A mail logon failure ends with NoPermission, like a refused database logon.
    case messaging::errors::LogonFailed:
        status = exitstatus::NoPermission;
        break;
    case messaging::errors::NotLoggedOn:
    case messaging::errors::SubmitFailed:
    case messaging::errors::RecipientRefused:
    case messaging::errors::InvalidMessage:
    case messaging::errors::AttachmentUnreadable:
        status = exitstatus::TemporaryFailure;
        break;
    default:
        break;
    }
    return {status, "error " + std::to_string(error.number()) + " from " + printableText(error.source()) +
                        ": " + printableText(error.description())};
}

Ending endingForMalformed(const CommandLine& commandLine) {
    const std::string name = quoted(commandLine.problemSwitch);
    // The checks run in this order so a password switch never echoes its word and a word marked
    // secret is never shown for any switch; an empty problemWord then means the switch was the
    // last word.
    if (commandLine.problemSwitchPassword)
        return {exitstatus::Usage,
                "switch " + name +
                    " needs a value that does not start with \"-\" (give such a password in "
                    "QUILLRUN_PASSWORD, QUILLRUN_DATABASE_PASSWORD or the credentials file)"};
    if (commandLine.problemWordSecret)
        return {exitstatus::Usage, "switch " + name +
                                       " needs a value, not the word after it (not shown: it may hold a "
                                       "password)"};
    if (commandLine.problemWord.empty())
        return {exitstatus::Usage, "switch " + name + " needs a value"};
    // Example: "-rn -b" gives: switch "-rn" needs a value, not "-b", with the reason in brackets.
    return {exitstatus::Usage, "switch " + name + " needs a value, not " + quoted(commandLine.problemWord) +
                                   " (a value may not start with \"-\" or be a switch)"};
}

Ending endingForUnknownWord(const CommandLine& commandLine) {
    // A secret word that follows no value gets a message naming neither the word nor a switch.
    if (commandLine.problemSwitch.empty() && commandLine.problemWordSecret)
        return {exitstatus::Usage,
                "unknown word (not shown: it may hold a password) on the command line: nothing "
                "was run (a password follows its switch as a word of its own, \"-pw secret\", "
                "or better comes from QUILLRUN_PASSWORD or the credentials file)"};
    if (commandLine.problemSwitch.empty())
        return {exitstatus::Usage, "unknown word " + quoted(commandLine.problemWord) +
                                       " on the command line: nothing was run (see --help)"};
    // After a value the word is shown unless secret; square brackets are suggested only for
    // switches that accept them, so "-s Monthly Sales" suggests square brackets or quotes.
    const std::string word = commandLine.problemWordSecret ? "(not shown)" : quoted(commandLine.problemWord);
    const std::string how = commandLine.problemSwitchBracketed ? "in square brackets or quotes" : "in quotes";
    return {exitstatus::Usage, "unknown word " + word + " after the value of " +
                                   quoted(commandLine.problemSwitch) +
                                   ": nothing was run (a value holding spaces goes " + how + ")"};
}

Ending endingForFileNameNotUtf8(const CommandLine& commandLine) {
    // The offending name is shown through printableText so its bytes can be printed.
    return {exitstatus::Usage, "the name after " + quoted(commandLine.problemSwitch) + ", " +
                                   quoted(commandLine.problemWord) +
                                   ", is not valid UTF-8: nothing was run (Quillrun opens and writes files "
                                   "only by UTF-8 names; rename the file)"};
}

Ending endingFor(const ProgramEnd& end) {
    // One cause is handled; the return after the switch covers any other value.
    switch (end.cause) {
    case ProgramEnd::Cause::SettingsUnusable:
        return {exitstatus::CannotCreate, "cannot open or create the settings key (see docs/settings.md)"};
    }
    return {exitstatus::Software, "unexpected ending"};
}

} // namespace qr
