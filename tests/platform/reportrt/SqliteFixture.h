#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>

#include <gtest/gtest.h>

#include <initializer_list>

namespace qr::reportrt::testing {

// Creates the SQLite file at `path` and runs the statements in it; a refused statement fails the test.
inline void makeSqliteFile(const QString& path, std::initializer_list<const char*> statements) {
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "fixture");
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();
        QSqlQuery query(db);
        for (const char* sql : statements)
            ASSERT_TRUE(query.exec(sql)) << sql << ": " << query.lastError().text().toStdString();
    }
    QSqlDatabase::removeDatabase("fixture");
}

} // namespace qr::reportrt::testing
