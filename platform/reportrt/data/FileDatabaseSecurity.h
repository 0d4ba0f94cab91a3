#pragma once

#include "api/LogonRequirement.h"

#include <QSqlDatabase>
#include <QString>

namespace qr::reportrt {

// The session a file database is opened with: the password text is the user's password, an LF,
// then the database password (docs/security.md).
struct SessionCredentials {
    bool given = false;
    QString user;
    QString password;
};

// Checks the session against the database password and workgroup a database keeps in its
// quillrun_security table; a database without that table is open to all. `folder` is the folder
// a relative workgroup file name starts from. Throws qr::Error 20535 when the session does not
// satisfy them, 20599 when the workgroup file cannot be read.
void checkFileDatabaseLogon(const QSqlDatabase& db, const SessionCredentials& session, const QString& folder);

// What a session must bring to satisfy the database, read from its quillrun_security table.
runtime::LogonRequirement fileDatabaseRequirement(const QSqlDatabase& db);

} // namespace qr::reportrt
