/*
 * Applies logon credentials to every table of a report, tracing each table before and after. The
 * batch and interactive entry points share logOnAllTables and logOnTable and differ only in the
 * variant: how the database-password case picks its session user and password, and whether server
 * logons are tested. LogonCredentials clears its passwords in its destructor, and
 * batchPasswordsUsed tells which passwords the batch path hands over for each security type.
 */
#include "engine/TableLogon.h"

#include "api/ReportRuntime.h"
#include "api/SecretMemory.h"
#include "engine/ConnectionTrace.h"

namespace qr {

namespace {

enum class Variant { Batch, Interactive };

// Applies the security type to one table; returns the connection test's answer where the variant
// tests, true otherwise.
bool logOnTable(runtime::Table& table, const LogonCredentials& c, Variant variant) {
    // Access passwords are joined by a line feed. In batch the database-password case takes its
    // password from password, but the interactive variant takes it from databasePassword and keeps
    // the table's own session user.
    const char lf = '\n';
    switch (c.securityType) {
    case security::AccessDatabasePassword:
        if (variant == Variant::Batch)
            table.setSessionInfo(c.userId, lf + c.password);
        else
            table.setSessionInfo(table.sessionUserId(), lf + c.databasePassword);
        return true;
    case security::AccessWorkgroup:
        table.setSessionInfo(c.userId, c.password);
        return true;
    case security::AccessDatabaseAndWorkgroup:
        table.setSessionInfo(c.userId, c.password + lf + c.databasePassword);
        return true;
    case security::OdbcConnection:
        // ODBC keeps the table's stored server name and passes a single space as the database
        // name.
        table.setLogOnInfo(table.logOnServerName(), " ", c.userId, c.password);
        break;
    case security::IntegratedSecurity:
        // Integrated security clears the server and database and passes the special user name with
        // an empty password.
        table.setLogOnInfo("", "", IntegratedSecurityUser, "");
        break;
    default:
        return true;
    }
    // Only the two server logons reach this line; batch skips the connection test, so for batch it
    // always gives true.
    return variant == Variant::Batch || table.testConnectivity();
}

bool logOnAllTables(runtime::Application& application, runtime::Report& report, const LogonCredentials& c,
                    Variant variant, ConnectionTrace& trace) {
    runtime::Tables& tables = report.database().tables();
    const auto count = static_cast<std::int16_t>(tables.count());
    for (std::int16_t i = 1; i <= count; ++i) {
        runtime::Table& table = tables.item(i);
        // The runtime version is fetched only while tracing is on; otherwise 0 goes to the trace.
        const int version = trace.enabled() ? application.version() : 0;
        trace.write("Pre", table, version);
        // A refused test ends the loop at once: later tables are left untouched, and this table
        // gets no Post trace.
        if (!logOnTable(table, c, variant))
            return false;
        trace.write("Post", table, version);
    }
    return true;
}

} // namespace

// Runs for every LogonCredentials object, including the temporary built for each logon call, so
// each one wipes its own passwords.
LogonCredentials::~LogonCredentials() {
    forgetSecret(password);
    forgetSecret(databasePassword);
}

PasswordsUsed batchPasswordsUsed(SecurityType type) {
    switch (type) {
    case security::AccessDatabasePassword:
    case security::AccessWorkgroup:
    case security::OdbcConnection:
        return {true, false};
    case security::AccessDatabaseAndWorkgroup:
        return {true, true};
    default:
        return {};
    }
}

bool LogOnReportTables(runtime::Application& application, runtime::Report& report,
                       const LogonCredentials& credentials, ConnectionTrace& trace) {
    return logOnAllTables(application, report, credentials, Variant::Batch, trace);
}

bool LogOnReportTables(runtime::Application& application, runtime::Report& report, const LogonFields& fields,
                       ConnectionTrace& trace) {
    // The fields are read once per call, so the credentials are those in the window at that
    // moment.
    return logOnAllTables(application, report, fields.currentLogonCredentials(), Variant::Interactive, trace);
}

} // namespace qr
