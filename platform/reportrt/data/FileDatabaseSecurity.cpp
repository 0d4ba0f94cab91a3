/*
 * Enforces the logon rules a file database keeps as setting and value rows in its
 * quillrun_security table: a "database password" hash, and a "workgroup" file holding a hash for
 * each user. checkFileDatabaseLogon splits the session password at its first line feed and checks
 * each rule that is present. fileDatabaseRequirement only reports which rules exist. Both read the
 * settings afresh through securitySettings.
 */
#include "reportrt/data/FileDatabaseSecurity.h"

#include "api/Error.h"
#include "api/ReportErrors.h"
#include "reportrt/common/RuntimeSource.h"
#include "reportrt/data/PasswordHash.h"

#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>

#include <map>

namespace qr::reportrt {

namespace {

// The table name is matched case-insensitively; when a setting appears twice, the later row
// overwrites the earlier one.
std::map<QString, QString> securitySettings(const QSqlDatabase& db) {
    std::map<QString, QString> settings;
    // A database without the table has no security of its own.
    if (!db.tables().contains(QStringLiteral("quillrun_security"), Qt::CaseInsensitive))
        return settings;
    QSqlQuery query(db);
    query.setForwardOnly(true);
    // A database that has the table but cannot read it refuses the logon rather than opening to
    // all.
    if (!query.exec(QStringLiteral("SELECT setting, value FROM quillrun_security")))
        raise(runtime::errors::LogOnRefused,
              QStringLiteral("the database's security settings cannot be read: %1")
                  .arg(query.lastError().text()));
    while (query.next())
        settings[query.value(0).toString()] = query.value(1).toString();
    return settings;
}

// The hash a workgroup file keeps for the user: lines "user:hash", "#" starts a comment.
QString workgroupHash(const QString& file, const QString& user) {
    QFile workgroup(file);
    if (!workgroup.open(QIODevice::ReadOnly | QIODevice::Text))
        raise(runtime::errors::SourceUnreachable,
              QStringLiteral("cannot read the workgroup file \"%1\": %2").arg(file, workgroup.errorString()));
    while (!workgroup.atEnd()) {
        // Each line is trimmed and needs at least one character before its colon: "alice:abc"
        // gives "abc" for "alice", while "#alice:x" and ":x" are skipped. The first matching line
        // wins, and users are compared case-sensitively.
        const QString line = QString::fromUtf8(workgroup.readLine()).trimmed();
        const qsizetype colon = line.indexOf(':');
        if (line.startsWith('#') || colon <= 0)
            continue;
        if (line.left(colon) == user)
            return line.mid(colon + 1);
    }
    return {};
}

} // namespace

void checkFileDatabaseLogon(const QSqlDatabase& db, const SessionCredentials& session,
                            const QString& folder) {
    const std::map<QString, QString> settings = securitySettings(db);
    // "u1\ndb1" gives user password "u1" and database password "db1"; with no line feed the whole
    // text is the user's password and the database password is empty.
    const qsizetype lineFeed = session.password.indexOf('\n');
    const QString userPassword = lineFeed < 0 ? session.password : session.password.left(lineFeed);
    const QString databasePassword = lineFeed < 0 ? QString() : session.password.mid(lineFeed + 1);

    const auto databaseHash = settings.find(QStringLiteral("database password"));
    // With no session given, a database password setting refuses the logon whatever else holds.
    if (databaseHash != settings.end() &&
        (!session.given || !passwordMatches(databasePassword, databaseHash->second)))
        raise(runtime::errors::LogOnRefused, QStringLiteral("the database password is wrong or missing"));

    const auto workgroup = settings.find(QStringLiteral("workgroup"));
    if (workgroup == settings.end())
        return;
    // A relative workgroup name starts from `folder`.
    const QString file = QDir(folder).absoluteFilePath(workgroup->second);
    // Without a session user, the workgroup file is not read at all.
    const QString hash =
        session.given && !session.user.isEmpty() ? workgroupHash(file, session.user) : QString();
    if (!passwordMatches(userPassword, hash))
        raise(runtime::errors::LogOnRefused,
              QStringLiteral("the workgroup refuses user \"%1\": unknown user or wrong password")
                  .arg(session.user));
}

runtime::LogonRequirement fileDatabaseRequirement(const QSqlDatabase& db) {
    using runtime::LogonRequirement;
    const std::map<QString, QString> settings = securitySettings(db);
    // Only the presence of each key matters; the values are not read.
    const bool databasePassword = settings.contains(QStringLiteral("database password"));
    const bool workgroup = settings.contains(QStringLiteral("workgroup"));
    if (databasePassword && workgroup)
        return LogonRequirement::DatabasePasswordAndWorkgroup;
    if (databasePassword)
        return LogonRequirement::DatabasePassword;
    return workgroup ? LogonRequirement::Workgroup : LogonRequirement::None;
}

} // namespace qr::reportrt
