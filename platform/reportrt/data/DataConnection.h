#pragma once

#include "api/LogonRequirement.h"
#include "reportrt/data/TableColumns.h"
#include "reportrt/definition/ReportDefinition.h"

#include <QHash>

#include <QSqlDatabase>
#include <QString>

#include <memory>

class QThread;

namespace qr::reportrt {

// The logon a table has been given, over what its report file stores.
struct TableLogonState {
    TableDef table;
    QString sessionUser;
    QString sessionPassword; // user's password, LF, database password
    bool sessionSet = false;
    QString server;
    QString database;
    QString user;
    QString password;
    bool logOnSet = false;

    // The server or file the table reads: the one given at logon, else the one the report stores.
    QString serverName() const { return logOnSet && !server.isEmpty() ? server : table.logOnServerName; }
};

// An open database connection for one report run; closed and unregistered when destroyed.
class DataConnection {
  public:
    // Throws qr::Error 20599 when the source cannot be found, 20535 when it refuses the logon.
    static std::unique_ptr<DataConnection> open(const TableLogonState& logon, const QString& reportFolder);
    // What the table's source asks of a logon, found by opening it as the report stores it.
    // Throws qr::Error 20599 when the source cannot be found or reached.
    static runtime::LogonRequirement requirement(const TableDef& table, const QString& reportFolder);
    ~DataConnection();

    DataConnection(const DataConnection&) = delete;
    DataConnection& operator=(const DataConnection&) = delete;

    // The connection, on the thread that holds it; on any other an invalid one.
    QSqlDatabase database() const { return QSqlDatabase::database(name_, false); }
    // Hands the connection to `thread`, which uses it from then on; called on the thread holding it.
    void moveToThread(QThread* thread);
    // The columns of the table at the location, read from the database once per connection.
    const QList<ColumnInfo>& columnsOf(const QString& location);

  private:
    explicit DataConnection(QString name) : name_(std::move(name)) {}
    // The source opened, its own security not yet checked.
    static std::unique_ptr<DataConnection> connect(const TableLogonState& logon, const QString& reportFolder);
    QString name_;
    QHash<QString, QList<ColumnInfo>> columns_;
};

} // namespace qr::reportrt
