/*
 * Streams a report query's rows through SQLite's statement interface on the sqlite3 handle that
 * Qt's driver holds. canRead finds that handle; the constructor prepares the SQL and binds the
 * values once; next steps the statement, and value and appendText read columns of the current row.
 * The DataConnection is held for the cursor's lifetime because the handle belongs to it. Every
 * SQLite failure becomes a DatabaseError carrying SQLite's own message.
 */
#include "reportrt/data/SqliteRecordCursor.h"

#include "api/Error.h"
#include "api/ReportErrors.h"
#include "reportrt/common/FieldText.h"
#include "reportrt/common/RuntimeSource.h"
#include "reportrt/data/KeyShare.h"

#include <QSqlDriver>

#include <sqlite3.h>

namespace qr::reportrt {

namespace {

// The message is `what`, a colon and sqlite3_errmsg of the handle.
[[noreturn]] void raiseDatabaseError(const QString& what, sqlite3* db) {
    throw Error(runtime::errors::DatabaseError, RuntimeSource,
                QStringLiteral("%1: %2").arg(what, QString::fromUtf8(sqlite3_errmsg(db))).toStdString());
}

sqlite3* handleOf(const DataConnection& connection) {
    // Only a handle typed "sqlite3*" is read, so another driver's handle is never taken for a
    // SQLite one.
    const QVariant handle = connection.database().driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    // The QVariant holds the pointer itself; this reads it out.
    return *static_cast<sqlite3* const*>(handle.constData());
}

// Returns the SQLite result code; booleans, ints and long longs bind as 64-bit integers (true as
// 1), doubles as doubles, and anything else as its fieldText in UTF-8.
int bind(sqlite3_stmt* statement, int index, const QVariant& value) {
    if (value.isNull())
        return sqlite3_bind_null(statement, index);
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::LongLong:
        return sqlite3_bind_int64(statement, index, value.toLongLong());
    case QMetaType::Double:
        return sqlite3_bind_double(statement, index, value.toDouble());
    default: {
        const QByteArray text = fieldText(value).toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the bytes, since `text` is gone when this returns.
        return sqlite3_bind_text(statement, index, text.constData(), static_cast<int>(text.size()),
                                 SQLITE_TRANSIENT);
    }
    }
}

} // namespace

bool SqliteRecordCursor::canRead(const DataConnection& connection) {
    return handleOf(connection) != nullptr;
}

SqliteRecordCursor::SqliteRecordCursor(std::shared_ptr<DataConnection> connection, const QString& sql,
                                       const QVariantList& parameters, QList<FieldRef> fields)
    : connection_(std::move(connection)), fields_(std::move(fields)) {
    // Null unless canRead held; openQuery checks canRead before building this cursor.
    sqlite3* const db = handleOf(*connection_);
    // Done before preparing, so whatever it registers on the handle is in place when the SQL is
    // compiled.
    registerTextKeyShare(db);
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(db, text.constData(), static_cast<int>(text.size()), &statement_, nullptr) !=
        SQLITE_OK)
        raiseDatabaseError(QStringLiteral("the database refused the report's query"), db);
    // SQLite numbers parameters from 1: parameters[0] binds to the first placeholder.
    for (qsizetype i = 0; i < parameters.size(); ++i)
        if (bind(statement_, static_cast<int>(i + 1), parameters[i]) != SQLITE_OK)
            raiseDatabaseError(QStringLiteral("the database refused a value of the report's query"), db);
}

SqliteRecordCursor::~SqliteRecordCursor() {
    sqlite3_finalize(statement_);
}

// A row gives true, the end gives false, and any other result raises.
bool SqliteRecordCursor::next() {
    const int result = sqlite3_step(statement_);
    if (result == SQLITE_ROW)
        return true;
    if (result != SQLITE_DONE)
        raiseDatabaseError(QStringLiteral("reading the report's records failed"),
                           sqlite3_db_handle(statement_));
    return false;
}

// The column's storage class in the current row decides the type; NULL and any unlisted class give
// an invalid QVariant.
QVariant SqliteRecordCursor::value(int column) const {
    switch (sqlite3_column_type(statement_, column)) {
    case SQLITE_INTEGER:
        return qlonglong(sqlite3_column_int64(statement_, column));
    case SQLITE_FLOAT:
        return sqlite3_column_double(statement_, column);
    case SQLITE_TEXT: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
        // The length is read after sqlite3_column_text, as SQLite requires, since the text
        // conversion can change the byte count.
        return QString::fromUtf8(text, sqlite3_column_bytes(statement_, column));
    }
    case SQLITE_BLOB: {
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement_, column));
        return QByteArray(bytes, sqlite3_column_bytes(statement_, column));
    }
    default:
        return {};
    }
}

// Writes the column's text without building a QVariant: integers through appendInteger, text and
// blobs as their raw bytes, NULL as nothing; floats fall back to the base class.
void SqliteRecordCursor::appendText(int column, QByteArray& out) const {
    switch (sqlite3_column_type(statement_, column)) {
    case SQLITE_INTEGER:
        appendInteger(sqlite3_column_int64(statement_, column), out);
        return;
    case SQLITE_TEXT:
    case SQLITE_BLOB: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
        out.append(text, sqlite3_column_bytes(statement_, column));
        return;
    }
    case SQLITE_NULL:
        return;
    default:
        RecordCursor::appendText(column, out);
    }
}

} // namespace qr::reportrt
