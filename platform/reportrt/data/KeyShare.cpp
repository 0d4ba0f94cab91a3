/*
 * Places text keys into one of N shares by hashing, with the same result in the process and inside
 * a database, so a query can pick out one share's rows. shareOfBytes is the single definition.
 * sqliteKeyShare exposes it to SQLite, and textKeyShareCondition writes either that function's
 * call or a PostgreSQL md5 expression.
 */
#include "reportrt/data/KeyShare.h"

#include <QCryptographicHash>

#include <sqlite3.h>

namespace qr::reportrt {

namespace {

constexpr const char* SqliteFunction = "quillrun_key_share";

int shareOfBytes(QByteArrayView bytes, qint64 shareCount) {
    const QByteArray digest = QCryptographicHash::hash(bytes, QCryptographicHash::Md5);
    quint64 first = 0;
    // Reads the first 8 digest bytes big-endian; the shift by 4 below keeps the top 60 bits, which
    // are the first 15 hex digits PostgreSQL takes. With 4 shares the result lies in 0 to 3.
    for (int i = 0; i < 8; ++i)
        first = (first << 8) | static_cast<unsigned char>(digest[i]);
    return static_cast<int>((first >> 4) % static_cast<quint64>(shareCount));
}

void sqliteKeyShare(sqlite3_context* context, int, sqlite3_value** arguments) {
    const auto* text = sqlite3_value_text(arguments[0]);
    const qint64 shareCount = sqlite3_value_int64(arguments[1]);
    // A null key, or a count below 1, gives SQL NULL instead of a share.
    if (!text || shareCount < 1) {
        sqlite3_result_null(context);
        return;
    }
    sqlite3_result_int(context, shareOfBytes(QByteArrayView(reinterpret_cast<const char*>(text),
                                                            sqlite3_value_bytes(arguments[0])),
                                             shareCount));
}

} // namespace

int textKeyShare(const QString& key, int shareCount) {
    return shareOfBytes(key.toUtf8(), shareCount);
}

QString textKeyShareCondition(QSqlDriver::DbmsType dbms, const QString& column, int shareCount,
                              int shareIndex) {
    QString share;
    if (dbms == QSqlDriver::SQLite)
        share = QStringLiteral("%1(%2, %3)").arg(QLatin1String(SqliteFunction), column).arg(shareCount);
    else if (dbms == QSqlDriver::PostgreSQL)
        share = QStringLiteral("('x' || substr(md5(CAST(%1 AS TEXT)), 1, 15))::bit(60)::bigint % %2")
                    .arg(column)
                    .arg(shareCount);
    if (share.isEmpty())
        return {};
    // Null keys pass every share's condition, for example "(name IS NULL OR
    // quillrun_key_share(name, 4) = 2)".
    return QStringLiteral("(%1 IS NULL OR %2 = %3)").arg(column, share).arg(shareIndex);
}

void registerTextKeyShare(sqlite3* db) {
    sqlite3_create_function_v2(db, SqliteFunction, 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS,
                               nullptr, sqliteKeyShare, nullptr, nullptr, nullptr);
}

} // namespace qr::reportrt
