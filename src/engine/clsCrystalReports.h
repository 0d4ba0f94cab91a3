#pragma once

#include "api/MailSession.h"
#include "engine/BatchOutcome.h"
#include "engine/ConnectionTrace.h"
#include "engine/SecurityType.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qr {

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

    // Runs the job to its destination. Runtime failures are thrown as qr::Error.
    BatchOutcome RunReport();

  private:
    bool LogOnReportTables(runtime::Report& report);
    BatchOutcome ExportReport();
    BatchOutcome MailReport();

    std::unique_ptr<runtime::Application> application_;
    std::shared_ptr<runtime::Report> report_;
    std::shared_ptr<runtime::Report> subreport_;
    SecurityType securityType_ = security::NoSecurity;
    ConnectionTrace trace_;
    messaging::SessionFactory openMailSession_;
};

} // namespace qr
