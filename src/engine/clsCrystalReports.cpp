/*
 * Runs one batch report job. RunReport first checks the settings, then opens the report, sets its
 * parameters, discards saved data and logs on the tables of the report and of every nested
 * subreport. It then wipes the passwords held on the object and hands off to burst, export,
 * printer or mail delivery. Problems with the input come back as a BatchOutcome that names the
 * offending value, while runtime failures propagate as exceptions. Mail delivery exports to the
 * file first, then mails it to each recipient in a message of its own.
 */
#include "engine/clsCrystalReports.h"

#include "api/Error.h"
#include "api/ExportFormats.h"
#include "api/MailErrors.h"
#include "api/ReportRuntime.h"
#include "api/SecretMemory.h"
#include "engine/ExportFormats.h"
#include "engine/Subreports.h"
#include "engine/TableLogon.h"
#include "mail/clsEmailWrapper.h"
#include "util/Text.h"

#include <optional>

namespace qr {

using Outcome = BatchOutcome::Kind;

clsCrystalReports::clsCrystalReports(std::unique_ptr<runtime::Application> application, ConnectionTrace trace,
                                     messaging::SessionFactory openMailSession)
    : application_(std::move(application)), trace_(trace), openMailSession_(std::move(openMailSession)) {}

clsCrystalReports::~clsCrystalReports() = default;

void clsCrystalReports::DatabaseConnectionType(std::string_view keyword) {
    securityType_ = securityTypeFromKeyword(keyword);
}

BatchOutcome clsCrystalReports::RunReport() {
    // The checks that need no runtime come first, so a bad switch is reported before the report is
    // opened.
    if (trimSpaces(ReportName).empty())
        return {Outcome::BlankReportName, ReportName};
    std::vector<std::pair<std::string, std::string>> parameterValues;
    for (const std::string& given : Parameters) {
        // A parameter needs a non-empty name before its first '=': "Region=a=b" gives Region and
        // "a=b", while "=x" and "x" are refused.
        const std::size_t equals = given.find('=');
        if (equals == 0 || equals == std::string::npos)
            return {Outcome::MalformedParameter, given};
        parameterValues.emplace_back(given.substr(0, equals), given.substr(equals + 1));
    }
    if (const std::string problem = BurstProblem(); !problem.empty())
        return {Outcome::BurstRefused, problem};

    // report_ stays on the object so that the export, print and mail steps act on the same opened
    // report.
    report_ = application_->openReport(ReportName);
    report_->setParameterPrompting(false);
    // Values are checked before any table is logged on or anything is written.
    report_->setParameterValues(parameterValues);
    // Discarding saved data makes the run read fresh records.
    report_->discardSavedData();

    if (!LogOnReportTables(*report_))
        return {Outcome::LogonFailed, ReportName};

    std::optional<std::string> refused;
    openEachSubreport(*report_,
                      [&](const std::string& name, const std::shared_ptr<runtime::Report>& subreport) {
                          // subreport_ holds the subreport whose tables are being logged on.
                          subreport_ = subreport;
                          if (!LogOnReportTables(*subreport_))
                              refused = name;
                          // Returning false stops the depth-first walk at the first subreport
                          // whose logon fails, and its name becomes the outcome.
                          return !refused;
                      });
    if (refused)
        return {Outcome::LogonFailed, *refused};
    // Every table holds its own logon now.
    forgetSecret(Password);
    // The passwords are wiped only here, after every logon has succeeded; the earlier returns
    // leave them in place.
    forgetSecret(DatabasePassword);

    const std::string destination = toUpperAscii(Destination);
    // A burst field takes precedence over Destination; the destination is compared upper-cased, so
    // "export" works, but an unknown one is reported as given.
    if (!BurstField.empty())
        return BurstReport();
    if (destination == "EXPORT")
        return ExportReport();
    if (destination == "PRINTER") {
        report_->printOut(false);
        return {};
    }
    if (destination == "EMAIL")
        return MailReport();
    return {Outcome::UnknownDestination, Destination};
}

bool clsCrystalReports::LogOnReportTables(runtime::Report& report) {
    return qr::LogOnReportTables(*application_, report,
                                 LogonCredentials{securityType_, UserID, Password, DatabasePassword}, trace_);
}

BatchOutcome clsCrystalReports::ExportReport() {
    // The export runs only when the options were set without a problem; the outcome is returned
    // either way.
    BatchOutcome prepared = SetExportOptions();
    if (prepared.delivered())
        report_->exportReport(false);
    return prepared;
}

BatchOutcome clsCrystalReports::SetExportOptions() {
    const auto format = findExportFormat(FileType);
    if (!format)
        return {Outcome::UnknownFileType, FileType};
    if (trimSpaces(FileName).empty())
        return {Outcome::BlankFileName, FileName};

    using Type = runtime::ExportFormatType;
    runtime::ExportOptions& options = report_->exportOptions();
    options.setDestinationType(runtime::code(runtime::ExportDestination::DiskFile));
    // Spreadsheet exports get column headings and XML exports an inline schema; every export goes
    // to FileName on disk.
    if (format->type == Type::Spreadsheet)
        options.setXlsColumnHeadings(true);
    options.setFormatType(format->formatCode);
    if (format->type == Type::Xml)
        options.setXmlInlineSchema(true);
    options.setDiskFileName(FileName);
    return {};
}

BatchOutcome clsCrystalReports::StartMail(clsEmailWrapper& mail) {
    const std::string mailSystem = toUpperAscii(EmailSystem);
    // MAPI uses an empty transport name, while EXCHANGE and SMTP both select SMTP.
    if (mailSystem == "MAPI")
        mail.EmailTransport("");
    else if (mailSystem == "EXCHANGE" || mailSystem == "SMTP")
        mail.EmailTransport("SMTP");
    else
        return {Outcome::UnknownMailSystem, EmailSystem};
    mail.ProfileName = eMailProfile;
    mail.StartSession();
    return {};
}

std::vector<std::string> clsCrystalReports::Recipients() const {
    std::vector<std::string> recipients;
    // Recipients come in fixed order, To1 to To3 then CC1 to CC3; blank ones are skipped, and the
    // rest are kept untrimmed.
    for (const std::string* recipient : {&To1, &To2, &To3, &CC1, &CC2, &CC3})
        if (!trimSpaces(*recipient).empty())
            recipients.push_back(*recipient);
    return recipients;
}

// Copy addresses get a message of their own, as the recipients do: every message has one addressee,
// so nobody sees another's address.
clsCrystalReports::MailResult clsCrystalReports::SendToRecipients(clsEmailWrapper& mail,
                                                                  const std::vector<std::string>& recipients,
                                                                  const std::string& messageIdBase) {
    MailResult result;
    for (std::size_t i = 0; i < recipients.size(); ++i) {
        const std::string& recipient = recipients[i];
        mail.MsgSendToEmailAddress = recipient;
        // Numbers start at 1: with the base "job.42" the third recipient's message gets
        // "job.42.3"; without a base, MsgIdLeft is set empty.
        mail.MsgIdLeft = messageIdBase.empty() ? "" : messageIdBase + '.' + std::to_string(i + 1);
        // A refused recipient does not stop the loop; every remaining address still gets its
        // message.
        if (mail.SendEmailMessage())
            continue;
        // Refused addresses collect into one comma-separated text for the outcome.
        result.refused += (result.refused.empty() ? "" : ", ") + recipient;
        // A store that cannot be written (a full disk) fails every message alike: the run ends with
        // the store's own error, which names its folder, rather than as mail the server refused.
        if (mail.LastSendFailure()->number() == messaging::errors::StoreFailed && !result.storeFailure)
            result.storeFailure = mail.LastSendFailure();
    }
    return result;
}

BatchOutcome clsCrystalReports::MailReport() {
    clsEmailWrapper mail(openMailSession_);
    // The file is exported before the mail session starts, and the same FileName is attached.
    if (BatchOutcome exported = ExportReport(); !exported.delivered())
        return exported;
    if (BatchOutcome started = StartMail(mail); !started.delivered())
        return started;
    mail.AddAttachment(FileName);
    mail.MsgSubject = Subject;
    // With no recipients no message is sent, and the run counts as delivered.
    const auto [refused, storeFailure] = SendToRecipients(mail, Recipients());
    // The session is ended before any store failure is thrown, so it is closed in that case too.
    mail.EndSession();
    // A store failure outranks refused recipients: it is thrown even when some addresses were also
    // refused.
    if (storeFailure)
        throw *storeFailure;
    if (!refused.empty())
        return {Outcome::MailFailed, refused};
    return {};
}

} // namespace qr
