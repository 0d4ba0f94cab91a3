#pragma once

#include "engine/SecurityType.h"

#include <string>

namespace qr {

namespace runtime {
class Application;
class Report;
} // namespace runtime

class ConnectionTrace;

// The passwords are cleared from memory when a copy goes.
struct LogonCredentials {
    SecurityType securityType = security::NoSecurity;
    std::string userId;
    std::string password;
    std::string databasePassword;

    ~LogonCredentials();
};

// Where the interactive logon reads its values at the moment of the call: the main window's
// security list and credential fields.
class LogonFields {
  public:
    virtual ~LogonFields() = default;
    virtual LogonCredentials currentLogonCredentials() const = 0;
};

// The passwords the batch logon of a security type hands to the tables.
struct PasswordsUsed {
    bool password = false;
    bool databasePassword = false;
};
PasswordsUsed batchPasswordsUsed(SecurityType type);

// The user name that asks a source for the operating system's identity instead of a login.
inline constexpr const char* IntegratedSecurityUser = "<<Use Integrated Security>>";

// Batch variant: applies the credentials to every table of the report. Returns true once every
// table is handled; failures of the runtime are thrown to the caller.
bool LogOnReportTables(runtime::Application& application, runtime::Report& report,
                       const LogonCredentials& credentials, ConnectionTrace& trace);

// Interactive variant: as the batch one, but the database-password session keeps the table's own
// session user, and server logons are tested: the first refused test returns false at once.
bool LogOnReportTables(runtime::Application& application, runtime::Report& report, const LogonFields& fields,
                       ConnectionTrace& trace);

} // namespace qr
