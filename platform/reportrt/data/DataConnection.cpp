/*
 * Opens the data source a report table names, through Qt SQL: connect picks the QODBC or QSQLITE
 * driver from the table's kind, registers it under a new connection name and opens it. open then
 * checks the file database's own security, while requirement opens with only what the report
 * stores, to learn what logon the source asks for. The object keeps only the name, and database()
 * looks the connection up by it on each call. The destructor closes the connection and drops that
 * name. columnsOf keeps one column list per location for the connection's life.
 */
#include "reportrt/data/DataConnection.h"

#include "api/ConnectionSecrets.h"
#include "api/Error.h"
#include "api/ReportErrors.h"
#include "api/SecretMemory.h"
#include "reportrt/common/RuntimeSource.h"
#include "reportrt/common/SecretText.h"
#include "reportrt/data/FileDatabaseSecurity.h"
#include "reportrt/data/OdbcConnectionString.h"

#include <QAtomicInteger>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>

#include <cerrno>
#include <sys/stat.h>

namespace qr::reportrt {

namespace {

// Each call gives a new name, such as "quillrun-1" then "quillrun-2"; the atomic counter keeps
// names apart across threads, so no two connections share one Qt registration.
QString uniqueConnectionName() {
    static QAtomicInteger<quint64> counter;
    return QStringLiteral("quillrun-%1").arg(++counter);
}

// The server, file or data source: as the logon gives it, else as the report stores it.
// A server name may be a whole connection string: its password attributes are never shown.
QString maskedServerName(const TableLogonState& logon) {
    return QString::fromStdString(maskConnectionSecrets(logon.serverName().toStdString()));
}

// How a source that would not open failed: its refusal of the credentials, or its absence.
long openFailureNumber(const QSqlError& error) {
    // Static, so the pattern is built once; it is matched case-insensitively against the native
    // code and the message, joined by a space.
    static const QRegularExpression refused(
        QStringLiteral("authentication failed|no password supplied|password is required|login failed|"
                       "access denied|invalid authorization"),
        QRegularExpression::CaseInsensitiveOption);
    const QString text = error.nativeErrorCode() + ' ' + error.text();
    // A native code starting "28", or any refusal phrase in the text, counts as a refused logon;
    // for example "password authentication failed" gives LogOnRefused, and a timeout gives
    // SourceUnreachable.
    if (error.nativeErrorCode().startsWith(QLatin1String("28")) || refused.match(text).hasMatch())
        return runtime::errors::LogOnRefused;
    return runtime::errors::SourceUnreachable;
}

// The driver has read the connection string: its password goes from the copy kept with the
// connection, which keeps the masked text instead.
void forgetConnectionString(QSqlDatabase& db) {
    QString used = db.databaseName();
    std::string text = used.toStdString();
    // The masked text is built from the std::string copy before that copy goes to forgetSecret, so
    // these steps must stay in this order.
    const QString masked = QString::fromStdString(maskConnectionSecrets(text));
    forgetSecret(text);
    overwriteSecret(used);
    db.setDatabaseName(masked);
}

// Why the path is no database file, or nothing when it is a regular file.
QString notADatabaseFile(const QString& path) {
    struct stat status {};
    // stat follows symbolic links, so a link to a regular file passes; ENOENT and ENOTDIR read as
    // "not found", and any other errno is shown with its system message.
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return errno == ENOENT || errno == ENOTDIR
                   ? QStringLiteral("not found")
                   : QStringLiteral("cannot be reached: %1").arg(qt_error_string(errno));
    if (S_ISREG(status.st_mode))
        return {};
    if (S_ISDIR(status.st_mode))
        return QStringLiteral("is a folder, not a database file");
    if (S_ISFIFO(status.st_mode))
        return QStringLiteral("is a FIFO (named pipe), not a database file");
    if (S_ISSOCK(status.st_mode))
        return QStringLiteral("is a socket, not a database file");
    if (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode))
        return QStringLiteral("is a device, not a database file");
    return QStringLiteral("is not a regular file");
}

void configureSqliteFile(QSqlDatabase& db, const TableLogonState& logon, const QString& reportFolder) {
    // A relative server name is taken from the report's folder; an absolute one is used as it
    // stands.
    const QString file = QDir(reportFolder).absoluteFilePath(logon.serverName());
    if (const QString problem = notADatabaseFile(file); !problem.isEmpty())
        raise(runtime::errors::SourceUnreachable,
              QStringLiteral("table %1: database file \"%2\" %3").arg(logon.table.name, file, problem));
    db.setDatabaseName(file);
    // Read-only so that a mistyped path never creates an empty database.
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
}

QString databaseName(const TableLogonState& logon) {
    // A logon's database counts only when logOnSet is true and it is not blank after trimming; "
    // " falls back to the name the report stores.
    const QString given = logon.logOnSet ? logon.database.trimmed() : QString();
    return given.isEmpty() ? logon.table.logOnDatabaseName : given;
}

OdbcCredentials odbcCredentials(const TableLogonState& logon) {
    // Without a logon only the stored user id is passed, never a password.
    if (logon.logOnSet)
        return {logon.user, logon.password};
    return {logon.table.logOnUserId, {}};
}

// The folder a file database's relative workgroup file is found from.
QString databaseFolder(const QSqlDatabase& db, const QString& reportFolder) {
    const QFileInfo file(db.databaseName());
    // For SQLite, the folder of the opened file; ODBC has no file path here, so the report's
    // folder is used.
    return db.driverName() == QLatin1String("QSQLITE") ? file.absolutePath() : reportFolder;
}

} // namespace

std::unique_ptr<DataConnection> DataConnection::connect(const TableLogonState& logon,
                                                        const QString& reportFolder) {
    // The kind is compared in lower case, so "ODBC" and "Sqlite" are both accepted; any other kind
    // fails before a connection name is registered.
    const QString dll = logon.table.dllName.toLower();
    const bool odbc = dll == QLatin1String("odbc");
    if (!odbc && dll != QLatin1String("sqlite"))
        raise(
            runtime::errors::SourceUnreachable,
            QStringLiteral("table %1: data source kind \"%2\" is not available").arg(logon.table.name, dll));

    // The unique_ptr owns the registration from here, so when configureSqliteFile or the open
    // raises, the destructor still removes it.
    std::unique_ptr<DataConnection> connection(new DataConnection(uniqueConnectionName()));
    QSqlDatabase db = QSqlDatabase::addDatabase(odbc ? QStringLiteral("QODBC") : QStringLiteral("QSQLITE"),
                                                connection->name_);
    if (odbc)
        db.setDatabaseName(
            odbcConnectionString(logon.serverName(), databaseName(logon), odbcCredentials(logon)));
    else
        configureSqliteFile(db, logon, reportFolder);
    const bool opened = db.open();
    // Runs whether or not the open worked and before the raise, so the failure path also leaves
    // only masked text in the database name.
    if (odbc)
        forgetConnectionString(db);
    if (!opened)
        raise(openFailureNumber(db.lastError()),
              QStringLiteral("table %1: cannot connect to \"%2\": %3")
                  .arg(logon.table.name, maskedServerName(logon), db.lastError().text()));
    return connection;
}

std::unique_ptr<DataConnection> DataConnection::open(const TableLogonState& logon,
                                                     const QString& reportFolder) {
    std::unique_ptr<DataConnection> connection = connect(logon, reportFolder);
    const QSqlDatabase db = connection->database();
    // If the security check raises, the connection is destroyed here and its registration removed.
    checkFileDatabaseLogon(db, {logon.sessionSet, logon.sessionUser, logon.sessionPassword},
                           databaseFolder(db, reportFolder));
    return connection;
}

runtime::LogonRequirement DataConnection::requirement(const TableDef& table, const QString& reportFolder) {
    // A default state has logOnSet and sessionSet false, so connect uses only what the report
    // stores.
    TableLogonState stored;
    stored.table = table;
    try {
        // The temporary connection lives until the requirement has been read, then is closed and
        // unregistered.
        return fileDatabaseRequirement(connect(stored, reportFolder)->database());
    } catch (const Error& error) {
        // A source that refuses the stored logon needs a server login; every other error passes on
        // unchanged.
        if (error.number() == runtime::errors::LogOnRefused)
            return runtime::LogonRequirement::ServerLogin;
        throw;
    }
}

void DataConnection::moveToThread(QThread* thread) {
    // Qt's drivers answer only on the thread their driver object belongs to.
    if (const QSqlDatabase db = database(); db.isValid())
        db.driver()->moveToThread(thread);
}

const QList<ColumnInfo>& DataConnection::columnsOf(const QString& location) {
    // Keyed by the exact location text: the first call reads the columns from the database, and
    // later calls return the stored list.
    auto found = columns_.find(location);
    if (found == columns_.end())
        found = columns_.insert(location, readTableColumns(database(), location));
    return *found;
}

DataConnection::~DataConnection() {
    // The handle fetched without opening is released at the end of this statement, before
    // removeDatabase drops the name.
    QSqlDatabase::database(name_, false).close();
    QSqlDatabase::removeDatabase(name_);
}

} // namespace qr::reportrt
