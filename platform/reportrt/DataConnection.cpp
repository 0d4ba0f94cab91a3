/*
 * Opens a report table's SQLite database read-only under a connection name of its own, after
 * checking the data source kind and that the file exists. Each failure throws SourceUnreachable
 * naming the table, and the destructor closes and removes the named connection.
 */
#include "reportrt/DataConnection.h"

#include "api/Error.h"
#include "api/ReportErrors.h"
#include "reportrt/RuntimeSource.h"

#include <QAtomicInteger>
#include <QDir>
#include <QFileInfo>
#include <QSqlError>

namespace qr::reportrt {

namespace {

[[noreturn]] void raise(long number, const QString& description) {
    throw Error(number, RuntimeSource, description.toStdString());
}

QString uniqueConnectionName() {
    // Shared by all threads, so atomic. The pre-increment starts names at quillrun-1, and distinct
    // names keep one connection from replacing another in Qt's registry.
    static QAtomicInteger<quint64> counter;
    return QStringLiteral("quillrun-%1").arg(++counter);
}

// A SQLite table's file: the server name as the logon gives it, else as the report stores it,
// relative to the report's folder.
QString sqliteFile(const TableLogon& logon, const QString& reportFolder) {
    const QString stored =
        logon.logOnSet && !logon.server.isEmpty() ? logon.server : logon.table.logOnServerName;
    return QDir(reportFolder).absoluteFilePath(stored);
}

} // namespace

std::unique_ptr<DataConnection> DataConnection::open(const TableLogon& logon, const QString& reportFolder) {
    // Compared lower-cased, so "SQLite" and "sqlite" both pass.
    const QString dll = logon.table.dllName.toLower();
    if (dll != QLatin1String("sqlite"))
        raise(
            runtime::errors::SourceUnreachable,
            QStringLiteral("table %1: data source kind \"%2\" is not available").arg(logon.table.name, dll));

    const QString file = sqliteFile(logon, reportFolder);
    if (!QFileInfo(file).isFile())
        raise(runtime::errors::SourceUnreachable,
              QStringLiteral("table %1: database file \"%2\" not found").arg(logon.table.name, file));

    // Made before addDatabase, so when the open fails this object's destructor still removes the
    // connection while the exception unwinds.
    std::unique_ptr<DataConnection> connection(new DataConnection(uniqueConnectionName()));
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection->name_);
    db.setDatabaseName(file);
    // Read-only so that a mistyped path never creates an empty database.
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    if (!db.open())
        raise(runtime::errors::SourceUnreachable, QStringLiteral("table %1: cannot open database \"%2\": %3")
                                                      .arg(logon.table.name, file, db.lastError().text()));
    return connection;
}

DataConnection::~DataConnection() {
    // database(name, false) fetches the connection without opening it again; it is closed first,
    // then its registry entry is removed.
    QSqlDatabase::database(name_, false).close();
    QSqlDatabase::removeDatabase(name_);
}

} // namespace qr::reportrt
