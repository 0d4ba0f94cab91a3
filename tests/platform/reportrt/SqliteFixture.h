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

// Three customers (Ann, Bo, Cy) and five orders of theirs, for reports with a subreport per customer.
inline void makeShopFile(const QString& path) {
    makeSqliteFile(path,
                   {"CREATE TABLE customers (id INTEGER, name TEXT)",
                    "CREATE TABLE orders (id INTEGER, customer INTEGER, qty INTEGER)",
                    "INSERT INTO customers VALUES (1, 'Ann'), (2, 'Bo'), (3, 'Cy')",
                    "INSERT INTO orders VALUES (10, 1, 5), (11, 2, 1), (12, 1, 9), (13, 3, 2), (14, 1, 1)"});
}

} // namespace qr::reportrt::testing
