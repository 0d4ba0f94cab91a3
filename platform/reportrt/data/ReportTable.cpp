/*
 * Serves the runtime's table interface from a report's TableDef. Log-on and session overrides are
 * kept in logon_, with one cached connection that is dropped whenever either changes.
 */
#include "reportrt/data/ReportTable.h"

#include "api/Error.h"

namespace qr::reportrt {

namespace {
QString fromUtf8(const std::string& text) {
    return QString::fromStdString(text);
}
} // namespace

ReportTable::ReportTable(const TableDef& table, QString reportFolder)
    : reportFolder_(std::move(reportFolder)) {
    logon_.table = table;
}

std::string ReportTable::logOnServerName() {
    return logon_.serverName().toStdString();
}

std::string ReportTable::logOnDatabaseName() {
    // Override values apply only after setLogOnInfo; until then the report's stored values are
    // returned. The session user follows the same rule with setSessionInfo.
    return (logon_.logOnSet ? logon_.database : logon_.table.logOnDatabaseName).toStdString();
}

std::string ReportTable::logOnUserId() {
    return (logon_.logOnSet ? logon_.user : logon_.table.logOnUserId).toStdString();
}

std::string ReportTable::sessionUserId() {
    return (logon_.sessionSet ? logon_.sessionUser : logon_.table.sessionUserId).toStdString();
}

void ReportTable::setSessionInfo(const std::string& user, const std::string& password) {
    logon_.sessionUser = fromUtf8(user);
    logon_.sessionPassword = fromUtf8(password);
    logon_.sessionSet = true;
    // The next sharedConnection() reopens with the new credentials, while anyone still holding the
    // old shared_ptr keeps that connection alive.
    connection_.reset();
}

void ReportTable::setLogOnInfo(const std::string& server, const std::string& database,
                               const std::string& user, const std::string& password) {
    // An empty server keeps the one the report stores.
    logon_.server = fromUtf8(server);
    logon_.database = fromUtf8(database);
    logon_.user = fromUtf8(user);
    logon_.password = fromUtf8(password);
    logon_.logOnSet = true;
    connection_.reset();
}

std::shared_ptr<DataConnection> ReportTable::sharedConnection() {
    if (!connection_)
        connection_ = connect();
    return connection_;
}

// Opens and caches the connection as a side effect. Any qr::Error from connecting becomes false,
// and other exceptions pass through.
bool ReportTable::testConnectivity() {
    try {
        sharedConnection();
        return true;
    } catch (const Error&) {
        return false;
    }
}

} // namespace qr::reportrt
