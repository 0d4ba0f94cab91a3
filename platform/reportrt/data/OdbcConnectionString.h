#pragma once

#include <QString>

namespace qr::reportrt {

struct OdbcCredentials {
    QString user;
    QString password;
};

// The user that stands for the operating system's own identity: no user or password is sent.
inline constexpr const char* IntegratedSecurityUser = "<<Use Integrated Security>>";

// The connection text Qt's ODBC driver needs for a data source name or a connection string
// ("Driver=...;Server=..."), with the database, user and password added. Values are braced and
// escaped so that none of them can add attributes. Throws qr::Error 20535 for a value the ODBC
// layer cannot carry.
QString odbcConnectionString(const QString& source, const QString& database,
                             const OdbcCredentials& credentials);

} // namespace qr::reportrt
