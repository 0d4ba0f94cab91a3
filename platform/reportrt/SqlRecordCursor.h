#pragma once

#include "reportrt/DataConnection.h"
#include "reportrt/RecordCursor.h"

#include <QSqlDriver>
#include <QSqlQuery>

#include <memory>

namespace qr::reportrt {

// The one SELECT that reads the given fields of a report: its tables joined by its links, sorted
// by its sort fields. Identifiers are quoted by the driver; nothing else enters the text.
QString buildRecordQuery(const ReportDefinition& report, const QList<FieldRef>& fields,
                         const QSqlDriver& driver);

// Streams the records of a report from its database, forward only.
class SqlRecordCursor : public RecordCursor {
  public:
    // Throws qr::Error 20534 when the database refuses the query.
    SqlRecordCursor(std::unique_ptr<DataConnection> connection, const ReportDefinition& report,
                    QList<FieldRef> fields);

    const QList<FieldRef>& columns() const override { return fields_; }
    bool next() override;
    QVariant value(int column) const override { return query_.value(column); }

  private:
    std::unique_ptr<DataConnection> connection_;
    QList<FieldRef> fields_;
    QSqlQuery query_;
};

} // namespace qr::reportrt
