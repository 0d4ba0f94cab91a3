/*
 * Builds the one SELECT that reads a report's records and opens a cursor over it. QueryWriter
 * turns field references into quoted alias.column text, checks that their tables exist, and chains
 * the report's tables into a FROM clause along its links. buildRecordQuery adds a WHERE from the
 * translated formula and from a burst's share of keys, then an ORDER BY. openSqlRecords first
 * tries to let the database filter; when the formula does not translate, or filtering is per
 * record, it reads the formula's fields too and filters each record through FilteredRecordCursor.
 * openQuery reads through SQLite's own interface when the connection allows it, otherwise through
 * ODBC.
 */
#include "reportrt/data/SqlRecordCursor.h"

#include "reportrt/data/KeyShare.h"

#include "api/ReportErrors.h"
#include "reportrt/common/RuntimeSource.h"
#include "reportrt/data/KeyShare.h"
#include "reportrt/data/OdbcRecordCursor.h"
#include "reportrt/data/ReportNameCheck.h"
#include "reportrt/data/SqlIdentifier.h"
#include "reportrt/data/SqliteRecordCursor.h"
#include "reportrt/formula/FilteredRecordCursor.h"

namespace qr::reportrt {

namespace {

// Keeps a reference to the report, so it must not outlive the ReportDefinition it was built from.
class QueryWriter {
  public:
    explicit QueryWriter(const ReportDefinition& report) : report_(report) {}

    QString column(const FieldRef& field) const {
        // The lookup only raises DatabaseError when the field names a table the report lacks; the
        // TableDef it returns is not used.
        tableNamed(field.table);
        return quotedIdentifier(field.table) + '.' + quotedIdentifier(field.column);
    }

    // A linear search on the exact name; the first table with that name wins.
    const TableDef& tableNamed(const QString& name) const {
        for (const TableDef& table : report_.tables)
            if (table.name == name)
                return table;
        raise(runtime::errors::DatabaseError,
              QStringLiteral("the report has no table named \"%1\"").arg(name));
    }

    QString tableReference(const TableDef& table) const {
        // The location is where the table lives, the name is its alias, and columns refer to the
        // alias: location sales.orders named o gives "sales"."orders" AS "o".
        return quotedTableLocation(table.location) + QStringLiteral(" AS ") + quotedIdentifier(table.name);
    }

    // FROM the first table, then each table reached through a link from those already joined;
    // tables no link reaches are cross-joined.
    QString fromClause() const {
        // Reads the first table without a check; buildRecordQuery refuses a report without tables
        // before a writer is used.
        QStringList joined{report_.tables.first().name};
        QString from = QStringLiteral(" FROM ") + tableReference(report_.tables.first());
        // Passes repeat until one adds no table, so links listed in any order still connect. With
        // tables A, B, C and links B–C then A–B, the first pass skips B–C (neither side joined)
        // and joins B; the second pass joins C.
        for (bool progress = true; progress;) {
            progress = false;
            for (const LinkDef& link : report_.links) {
                const bool fromJoined = joined.contains(link.from.table);
                const bool toJoined = joined.contains(link.to.table);
                // Both sides already joined, or neither yet: this link cannot bring in a new table
                // now.
                if (fromJoined == toJoined)
                    continue;
                const QString next = fromJoined ? link.to.table : link.from.table;
                // LEFT JOIN only when the table brought in is the link's `to` side; reached from
                // its `to` side instead, the table is inner-joined.
                const bool outer = link.join == LinkDef::Join::LeftOuter && fromJoined;
                from += (outer ? QStringLiteral(" LEFT JOIN ") : QStringLiteral(" JOIN ")) +
                        tableReference(tableNamed(next)) + QStringLiteral(" ON ") +
                        linkCondition(next, joined);
                joined.append(next);
                progress = true;
            }
        }
        // Tables no chain of links reaches are cross-joined in report order.
        for (const TableDef& table : report_.tables)
            if (!joined.contains(table.name)) {
                from += QStringLiteral(" CROSS JOIN ") + tableReference(table);
                joined.append(table.name);
            }
        return from;
    }

  private:
    // Every link between the newly joined table and the tables already joined.
    QString linkCondition(const QString& next, const QStringList& joined) const {
        // For example, joining C to joined A and B with links A–C and C–B gives "A"."x" = "C"."x"
        // AND "C"."y" = "B"."y"; a link listed twice gives its condition twice.
        QStringList conditions;
        for (const LinkDef& link : report_.links)
            if ((link.from.table == next && joined.contains(link.to.table)) ||
                (link.to.table == next && joined.contains(link.from.table)))
                conditions.append(column(link.from) + QStringLiteral(" = ") + column(link.to));
        return conditions.join(QStringLiteral(" AND "));
    }

    const ReportDefinition& report_;
};

// The SQLite cursor is used when the connection's driver hands out a sqlite3 handle; every other
// connection goes to ODBC.
std::unique_ptr<RecordCursor> openQuery(std::shared_ptr<DataConnection> connection, const QString& sql,
                                        const QVariantList& parameters, const QList<FieldRef>& fields) {
    if (SqliteRecordCursor::canRead(*connection))
        return std::make_unique<SqliteRecordCursor>(std::move(connection), sql, parameters, fields);
    return std::make_unique<OdbcRecordCursor>(std::move(connection), sql, parameters, fields);
}

} // namespace

// `filter` null means no formula is translated and the query has no formula WHERE; `split` null
// means no burst key is ordered on or shared.
QString buildRecordQuery(const ReportDefinition& report, const QList<FieldRef>& fields,
                         const QSqlDriver& driver, const Formula& formula, std::optional<SqlFilter>* filter,
                         const RecordSplit* split) {
    // Raised before fromClause, which reads the first table.
    if (report.tables.isEmpty())
        raise(runtime::errors::DatabaseError, QStringLiteral("the report has no tables"));
    const QueryWriter writer(report);
    QStringList columns;
    for (const FieldRef& field : fields)
        columns.append(writer.column(field));
    // With no fields it selects the constant 1, so the query still yields one row per joined
    // record.
    QString sql = QStringLiteral("SELECT ") + (columns.isEmpty() ? QStringLiteral("1") : columns.join(", ")) +
                  writer.fromClause();
    QStringList conditions;
    if (filter) {
        *filter = translateToSql(
            formula, [&](const FieldRef& field) { return writer.column(field); }, sqlDialectOf(driver));
        if (*filter && !(*filter)->condition.isEmpty())
            conditions.append((*filter)->condition);
    }
    // The key is needed whenever there is a split, even with one share, since the order starts
    // with it.
    const QString key = split ? writer.column(split->key) : QString();
    // With one share no share condition is added; the split only orders the records.
    if (split && split->shareCount > 1) {
        QString share;
        // Adding the count before the second modulo keeps negative keys in 0..count-1 where %
        // keeps the dividend's sign, as in SQLite: key -7 with 3 shares gives -1, then 2, then 2.
        // Null keys pass in every share.
        if (split->kind == RecordSplit::Key::WholeNumber)
            share = QStringLiteral("(%1 IS NULL OR ((CAST(%1 AS BIGINT) % %2) + %2) % %2 = %3)")
                        .arg(key, QString::number(split->shareCount), QString::number(split->shareIndex));
        else if (split->kind == RecordSplit::Key::Text)
            share = textKeyShareCondition(driver.dbmsType(), key, split->shareCount, split->shareIndex);
        // For Key::Other `share` stays empty and all keys are read.
        if (!share.isEmpty())
            conditions.append(share);
    }
    // With two or more conditions each is put in parentheses, so an OR inside one cannot reach
    // across the AND: (a OR b) AND (c).
    if (!conditions.isEmpty())
        sql += QStringLiteral(" WHERE ") + (conditions.size() == 1
                                                ? conditions.first()
                                                : '(' + conditions.join(QStringLiteral(") AND (")) + ')');
    QStringList order;
    // A column already ordered on cannot change the order again, but naming it twice keeps SQLite
    // from reading through an index on the order: it would sort every run of equal keys first.
    QStringList ordered;
    // The first direction given for a column is kept; later ones for it are dropped.
    const auto orderBy = [&](const QString& column, bool descending) {
        if (ordered.contains(column))
            return;
        ordered.append(column);
        order.append(column + (descending ? " DESC" : " ASC"));
    };
    if (split) {
        // Null keys sort first whatever the database's default null order: the CASE gives 0 for
        // null, 1 otherwise. It is added directly, not through orderBy, so it is never dropped as
        // a repeat.
        order << QStringLiteral("CASE WHEN %1 IS NULL THEN 0 ELSE 1 END").arg(key);
        orderBy(key, false);
    }
    // An order on a formula field is made once the formula fields are computed.
    if (!ordersByFormulaField(report)) {
        for (const GroupDef& group : report.groups)
            orderBy(writer.column(group.field), group.descending);
        for (const SortDef& sort : report.sorts)
            orderBy(writer.column(sort.field), sort.descending);
    }
    if (!order.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + order.join(", ");
    return sql;
}

// Both paths give a cursor over the same report and split; they differ in where the formula is
// applied.
std::unique_ptr<RecordCursor> openSqlRecords(std::shared_ptr<DataConnection> connection,
                                             const ReportDefinition& report, const QList<FieldRef>& fields,
                                             Formula formula, FilterPlacement placement,
                                             const RecordSplit* split) {
    // Runs before any query is built or sent.
    checkReportNames(*connection, report, fields, formula);
    const QSqlDriver& driver = *connection->database().driver();
    // When the formula translates, the database filters and the filter's parameters are bound;
    // otherwise the query is built again below without any formula.
    if (placement == FilterPlacement::InDatabaseWherePossible) {
        std::optional<SqlFilter> filter;
        const QString sql = buildRecordQuery(report, fields, driver, formula, &filter, split);
        if (filter)
            return openQuery(std::move(connection), sql, filter->parameters, fields);
    }
    // The query reads `read`, the requested fields combined by withFormulaFields with those of the
    // formula, with no formula WHERE and no bound values.
    const QList<FieldRef> read = withFormulaFields(fields, formula);
    const QString sql = buildRecordQuery(report, read, driver, {}, nullptr, split);
    auto all = openQuery(std::move(connection), sql, QVariantList{}, read);
    // Returned as is, its columns are `read`, not only `fields`.
    if (formula.selectsAll())
        return all;
    // The per-record filter is given the requested fields as the columns it shows.
    return std::make_unique<FilteredRecordCursor>(std::move(all), std::move(formula), fields);
}

} // namespace qr::reportrt
