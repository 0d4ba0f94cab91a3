/*
 * Resolves a report's field names against its tables and against the columns the connection
 * reports, then uses the kinds it finds to type-check a formula. lookUpField takes the first table
 * whose name matches exactly, then looks for the column without regard to case. checkReportNames
 * applies it to every database field the query will touch and raises the first problem found,
 * before any SQL runs.
 */
#include "reportrt/data/ReportNameCheck.h"

#include "api/ReportErrors.h"
#include "reportrt/common/RuntimeSource.h"
#include "reportrt/formula/FormulaTypeCheck.h"

namespace qr::reportrt {

FieldLookup lookUpField(DataConnection& connection, const ReportDefinition& report, const FieldRef& field) {
    for (const TableDef& table : report.tables) {
        // Table names compare exactly, while column names below ignore case.
        if (table.name != field.table)
            continue;
        const QList<ColumnInfo>& columns = connection.columnsOf(table.location);
        // When the source gives no columns for the table, the field is accepted with an unknown
        // kind instead of being rejected.
        if (columns.isEmpty())
            return {};
        for (const ColumnInfo& column : columns)
            if (column.name.compare(field.column, Qt::CaseInsensitive) == 0)
                return {{}, column.kind};
        return {QStringLiteral("table %1 (%2) has no column \"%3\"")
                    .arg(table.name, table.location, field.column)};
    }
    return {QStringLiteral("the report has no table named \"%1\"").arg(field.table)};
}

void checkReportNames(DataConnection& connection, const ReportDefinition& report,
                      const QList<FieldRef>& fields, const Formula& formula) {
    QList<FieldRef> used = fields;
    // Both ends of each link are checked.
    for (const LinkDef& link : report.links)
        used << link.from << link.to;
    for (const GroupDef& group : report.groups)
        used << group.field;
    for (const SortDef& sort : report.sorts)
        used << sort.field;
    // A table or column the source lacks is the database's "not found", wherever the name was written.
    // Formula fields are the report's own: the database fields they read are among `fields`.
    for (const FieldRef& field : used)
        if (const FieldLookup found =
                field.isFormula() ? FieldLookup{} : lookUpField(connection, report, field);
            !found.problem.isEmpty())
            raise(runtime::errors::DatabaseError, found.problem);

    QList<ValueKind> kinds;
    for (int i = 0; i < formula.fields().size(); ++i) {
        // The kind of formula field i goes to position i in kinds, which is the index the type
        // check's lookup receives.
        const FieldLookup found = lookUpField(connection, report, formula.fields()[i]);
        // The message names the formula and the field's position in it, so the failing reference
        // can be found in the formula text.
        if (!found.problem.isEmpty())
            raise(runtime::errors::DatabaseError, QStringLiteral("%1, position %2: %3")
                                                      .arg(formula.name())
                                                      .arg(fieldPosition(formula, i))
                                                      .arg(found.problem));
        kinds.append(found.kind);
    }
    checkFormulaTypes(formula, [&](int field) { return kinds[field]; });
}

} // namespace qr::reportrt
