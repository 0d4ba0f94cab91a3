#pragma once

#include "api/Error.h"
#include "api/MailSession.h"
#include "engine/BatchOutcome.h"
#include "engine/ConnectionTrace.h"
#include "engine/SecurityType.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qr {

class clsEmailWrapper;

namespace runtime {
class Application;
class Report;
} // namespace runtime

// One unattended report run: opens the report, refreshes it, logs every table on and sends it to
// its destination. Its text values are stored exactly as given.
class clsCrystalReports {
  public:
    // The mail session factory serves the destination EMAIL; without one that destination fails.
    explicit clsCrystalReports(std::unique_ptr<runtime::Application> application,
                               ConnectionTrace trace = ConnectionTrace::forThisBuild(),
                               messaging::SessionFactory openMailSession = {});
    ~clsCrystalReports();

    // Sets the SecurityType from a batch keyword; it cannot be read back.
    void DatabaseConnectionType(std::string_view keyword);

    std::string UserID;
    std::string Password;
    std::string DatabasePassword;
    std::string ReportName;
    std::string Destination;
    std::string FileType;
    std::string FileName;
    std::string EmailSystem;
    std::string To1, To2, To3;
    std::string CC1, CC2, CC3;
    std::string Subject;
    std::string eMailProfile;
    // Parameter values, each written NAME=VALUE; a parameter of several values is named once per value.
    std::vector<std::string> Parameters;
    // The field ("{Table.column}") whose values split the report into one document each; empty for
    // one document.
    std::string BurstField;
    // With a burst: the delivery journal file, and the share of the keys ("K/N") this run takes.
    std::string Journal;
    std::string Share;

    // Runs the job to its destination. Runtime failures are thrown as qr::Error.
    BatchOutcome RunReport();

  private:
    bool LogOnReportTables(runtime::Report& report);
    BatchOutcome ExportReport();
    BatchOutcome SetExportOptions();
    BatchOutcome MailReport();
    BatchOutcome StartMail(clsEmailWrapper& mail);
    // The non-blank recipient and copy values, as stored.
    std::vector<std::string> Recipients() const;
    struct MailResult {
        // The recipients whose message was not accepted.
        std::string refused;
        std::optional<Error> storeFailure;
    };
    // Mails the attachments to each recipient in its own message.
    // With an id base, the messages' Message-IDs are the base and the recipient's number.
    static MailResult SendToRecipients(clsEmailWrapper& mail, const std::vector<std::string>& recipients,
                                       const std::string& messageIdBase = {});
    BatchOutcome BurstReport();
    // A field reference where no burst fills it, or a burst whose switches cannot work together.
    std::string BurstProblem() const;

    std::unique_ptr<runtime::Application> application_;
    std::shared_ptr<runtime::Report> report_;
    std::shared_ptr<runtime::Report> subreport_;
    SecurityType securityType_ = security::NoSecurity;
    ConnectionTrace trace_;
    messaging::SessionFactory openMailSession_;
};

} // namespace qr
