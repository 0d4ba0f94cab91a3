#pragma once

#include "api/ReportRuntime.h"
#include "reportrt/data/DataConnection.h"

namespace qr::reportrt {

class ReportTable : public runtime::Table, public runtime::LogonRequirementProbe {
  public:
    ReportTable(const TableDef& table, QString reportFolder);

    std::string descriptiveName() override { return logon_.table.descriptiveName.toStdString(); }
    std::string dllName() override { return logon_.table.dllName.toStdString(); }
    std::string location() override { return logon_.table.location.toStdString(); }
    std::string logOnDatabaseName() override;
    std::string logOnServerName() override;
    std::string logOnUserId() override;
    std::string name() override { return logon_.table.name.toStdString(); }
    std::string sessionUserId() override;
    std::string connectBufferString() override { return logon_.table.connectBufferString.toStdString(); }
    int databaseType() override { return logon_.table.databaseType; }
    std::string subLocation() override { return logon_.table.subLocation.toStdString(); }

    void setSessionInfo(const std::string& user, const std::string& password) override;
    void setLogOnInfo(const std::string& server, const std::string& database, const std::string& user,
                      const std::string& password) override;
    bool testConnectivity() override;
    runtime::LogonRequirement logOnRequirement() override {
        return DataConnection::requirement(logon_.table, reportFolder_);
    }

    const TableLogonState& logon() const { return logon_; }
    std::unique_ptr<DataConnection> connect() const { return DataConnection::open(logon_, reportFolder_); }
    // The connection the table's records are read through: opened on first use and kept until the
    // logon changes, so a subreport read once per main record does not log on once per record.
    std::shared_ptr<DataConnection> sharedConnection();
    // Hands that connection, if open, to `thread`; called on the thread holding it.
    void handConnectionTo(QThread* thread) {
        if (connection_)
            connection_->moveToThread(thread);
    }

  private:
    TableLogonState logon_;
    QString reportFolder_;
    std::shared_ptr<DataConnection> connection_;
};

} // namespace qr::reportrt
