#pragma once

#include "reportrt/data/DataConnection.h"
#include "reportrt/definition/RecordCursor.h"

#include <QByteArray>
#include <QSqlQuery>
#include <QVariantList>

#include <memory>

namespace qr::reportrt {

class OdbcRowset;

// Streams records from an ODBC connection. Qt's driver prepares the query and binds its values;
// the rows are then fetched through ODBC itself, in blocks into bound buffers, so that text
// exports take the driver's values without Qt's per-value conversions. Values read as Qt's driver
// gives them, except decimals: numbers to formulas and layout, and in text exports the digits as
// the server sent them.
class OdbcRecordCursor : public RecordCursor {
  public:
    // Throws qr::Error 20534 when the database refuses the query.
    OdbcRecordCursor(std::shared_ptr<DataConnection> connection, const QString& sql,
                     const QVariantList& parameters, QList<FieldRef> fields);
    ~OdbcRecordCursor() override;
    OdbcRecordCursor(const OdbcRecordCursor&) = delete;
    OdbcRecordCursor& operator=(const OdbcRecordCursor&) = delete;

    const QList<FieldRef>& columns() const override { return fields_; }
    bool next() override;
    QVariant value(int column) const override;
    void appendText(int column, QByteArray& out) const override;

  private:
    std::shared_ptr<DataConnection> connection_;
    QList<FieldRef> fields_;
    QSqlQuery query_;
    std::unique_ptr<OdbcRowset> rows_;
    char decimalPoint_;
    // Reused for each decimal read as a number, so the record loop allocates nothing for it.
    mutable QByteArray decimalText_;
};

} // namespace qr::reportrt
