#pragma once

#include <QSqlDriver>
#include <QString>

struct sqlite3;

namespace qr::reportrt {

// Which share of `shareCount` a text key belongs to: the first 60 bits of the MD5 of its UTF-8 text,
// modulo the count. MD5 because every database computes it the same way, so a database can keep a
// share's keys itself and agree with this.
int textKeyShare(const QString& key, int shareCount);

// The SQL condition that keeps the text keys of share `shareIndex` (and null keys) in a database of
// this kind, or empty when it cannot compute the share. SQLite needs registerTextKeyShare first.
QString textKeyShareCondition(QSqlDriver::DbmsType dbms, const QString& column, int shareCount,
                              int shareIndex);

// Gives the SQLite connection the function the condition calls.
void registerTextKeyShare(sqlite3* db);

} // namespace qr::reportrt
