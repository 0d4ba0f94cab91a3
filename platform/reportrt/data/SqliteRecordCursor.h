#pragma once

#include "reportrt/data/DataConnection.h"
#include "reportrt/definition/RecordCursor.h"

#include <QVariantList>

#include <memory>

struct sqlite3_stmt;

namespace qr::reportrt {

// Streams records from a SQLite connection through SQLite's own statement interface, on the handle
// of Qt's driver: values reach text exports as the UTF-8 SQLite keeps, without Qt's per-value
// conversions (a million-row export runs near sqlite3's own pace). Values read as Qt's driver gives
// them: integers, doubles, text, bytes or null.
class SqliteRecordCursor : public RecordCursor {
  public:
    // Throws qr::Error 20534 when the database refuses the query.
    SqliteRecordCursor(std::shared_ptr<DataConnection> connection, const QString& sql,
                       const QVariantList& parameters, QList<FieldRef> fields);
    ~SqliteRecordCursor() override;
    SqliteRecordCursor(const SqliteRecordCursor&) = delete;
    SqliteRecordCursor& operator=(const SqliteRecordCursor&) = delete;

    // True when the connection is Qt's SQLite driver over the SQLite library this program links.
    static bool canRead(const DataConnection& connection);

    const QList<FieldRef>& columns() const override { return fields_; }
    bool next() override;
    QVariant value(int column) const override;
    void appendText(int column, QByteArray& out) const override;

  private:
    std::shared_ptr<DataConnection> connection_;
    QList<FieldRef> fields_;
    sqlite3_stmt* statement_ = nullptr;
};

} // namespace qr::reportrt
