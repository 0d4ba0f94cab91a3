/*
 * Decides which fields a report run reads and builds the chain of cursors that yields its records.
 * open joins the selection formula with a run's filter. read picks the source: fixed records, the
 * report's saved data, one empty record for a report without tables, or SQL over table item 1's
 * connection. computed then adds formula-field columns and, when groups or sorts order by a
 * formula field, sorts here. Formula and formatting fields are parsed lazily and kept.
 */
#include "reportrt/RecordSource.h"

#include "api/ReportErrors.h"
#include "reportrt/common/RuntimeSource.h"
#include "reportrt/data/SqlRecordCursor.h"
#include "reportrt/definition/SavedRecordCursor.h"
#include "reportrt/definition/SortedRecordCursor.h"
#include "reportrt/formula/FilteredRecordCursor.h"
#include "reportrt/formula/FormulaFieldCursor.h"
#include "reportrt/formula/ReportFormulaCheck.h"

#include <algorithm>

namespace qr::reportrt {

namespace {

// The records of `records` that `formula` selects.
std::unique_ptr<RecordCursor> selected(std::unique_ptr<RecordCursor> records, Formula formula,
                                       const QList<FieldRef>& fields) {
    // A formula that selects everything adds no filtering layer.
    if (formula.selectsAll())
        return records;
    return std::make_unique<FilteredRecordCursor>(std::move(records), std::move(formula), fields);
}

// A report without tables (text objects only) is laid out once, as for one record without fields.
std::unique_ptr<RecordCursor> oneRecordWithoutTables(const QList<FieldRef>& fields, Formula formula) {
    // Built once and shared by every such run.
    static const SavedData oneEmptyRecord{{}, {}, {}, {{}}, {}};
    // Any field to read, whether shown or named by the formula, needs a table, so the first such
    // field's table is named in the error.
    const QList<FieldRef> read = withFormulaFields(fields, formula);
    if (!read.isEmpty())
        raise(runtime::errors::DatabaseError,
              QStringLiteral("the report has no tables, so no table named \"%1\"").arg(read.first().table));
    // The selection formula still runs over the single record.
    return selected(std::make_unique<SavedRecordCursor>(oneEmptyRecord, QList<FieldRef>{}),
                    std::move(formula), fields);
}

} // namespace

RecordSource::RecordSource(const ReportDefinition& definition, ReportTables& tables,
                           std::shared_ptr<const ReportParameters> parameters)
    : definition_(definition), tables_(tables), parameters_(std::move(parameters)),
      selectionFormula_(definition.selectionFormula) {}

QList<const ObjectDef*> RecordSource::recordFieldObjects() const {
    QList<const ObjectDef*> objects;
    QList<FieldRef> seen;
    // Only Details sections count, and only the first object for each field, so a field placed
    // twice gives one column and one heading.
    for (const SectionDef& section : definition_.sections) {
        if (section.kind != SectionDef::Kind::Details)
            continue;
        for (const ObjectDef& object : section.objects)
            if (object.type == ObjectDef::Type::DatabaseField && !seen.contains(object.field)) {
                seen.append(object.field);
                objects.append(&object);
            }
    }
    return objects;
}

QList<FieldRef> RecordSource::recordFields() const {
    // Order matters: the detail fields come first, so the first columns match recordFieldObjects
    // and recordHeadings. Then come fields of other objects, subreport link fields, group fields
    // and formatting-formula fields, each added once at its first place.
    QList<FieldRef> fields;
    const auto add = [&](const FieldRef& field) {
        if (!fields.contains(field))
            fields.append(field);
    };
    for (const ObjectDef* object : recordFieldObjects())
        add(object->field);
    for (const SectionDef& section : definition_.sections)
        for (const ObjectDef& object : section.objects) {
            // A picture object with no picture file takes its field.
            if (object.type == ObjectDef::Type::DatabaseField || object.type == ObjectDef::Type::Summary ||
                (object.type == ObjectDef::Type::Picture && object.pictureFile.isEmpty()))
                add(object.field);
            for (const SubreportLink& link : object.links)
                add(link.mainField);
        }
    for (const GroupDef& group : definition_.groups)
        add(group.field);
    for (const FieldRef& field : formattingFields())
        add(field);
    return fields;
}

const QList<FieldRef>& RecordSource::formattingFields() const {
    // Parsed on the first call; once set, the kept list is returned without parsing again.
    if (!formattingFields_) {
        formattingFields_.emplace();
        forEachFormattingFormula(definition_, [&](const FormattingFormula& formatting) {
            const Formula formula = Formula::parse(
                formatting.text, [this](const QString& name) { return parameters_->forFormula(name); },
                formatting.name);
            for (const FieldRef& field : formula.fields())
                if (!formattingFields_->contains(field))
                    formattingFields_->append(field);
        });
    }
    return *formattingFields_;
}

QStringList RecordSource::recordHeadings() const {
    QStringList headings;
    for (const ObjectDef* object : recordFieldObjects())
        headings.append(object->heading);
    return headings;
}

QList<FieldRef> RecordSource::savedFields() const {
    // Linked fields are added after the record fields. The list then goes through the formula
    // fields' databaseFields, and withFormulaFields joins it with the selection formula.
    QList<FieldRef> fields = recordFields();
    for (const FieldRef& field : linkedFields_)
        if (!fields.contains(field))
            fields.append(field);
    const auto formulas = formulaFields();
    return withFormulaFields(formulas->databaseFields(fields), selection(*formulas));
}

std::shared_ptr<const FormulaFields> RecordSource::formulaFields() const {
    // Rebuilt whenever the parameters' revision has changed, since formulas read parameter values.
    // The shared pointer lets cursors made earlier keep the set they were built with.
    if (!formulaFields_ || formulaFieldsRevision_ != parameters_->revision()) {
        formulaFields_ = std::make_shared<const FormulaFields>(
            definition_.formulas, [this](const QString& name) { return parameters_->forFormula(name); },
            QStringLiteral("report"));
        formulaFieldsRevision_ = parameters_->revision();
    }
    return formulaFields_;
}

Formula RecordSource::selection(const FormulaFields& formulas) const {
    // Parsed again on each call, with parameter values, then inlined with the formula fields'
    // lookup.
    return Formula::parse(selectionFormula_,
                          [this](const QString& name) { return parameters_->forFormula(name); })
        .inlined(formulas.lookup());
}

QList<FieldRef> RecordSource::withOrderFields(const QList<FieldRef>& fields) const {
    // Group fields, then sort fields, are appended when missing: fields [A] with group B and sort
    // A give [A, B].
    QList<FieldRef> all = fields;
    for (const GroupDef& group : definition_.groups)
        if (!all.contains(group.field))
            all.append(group.field);
    for (const SortDef& sort : definition_.sorts)
        if (!all.contains(sort.field))
            all.append(sort.field);
    return all;
}

std::unique_ptr<RecordCursor> RecordSource::computed(std::unique_ptr<RecordCursor> records,
                                                     std::shared_ptr<const FormulaFields> formulas,
                                                     const QList<FieldRef>& shown) const {
    const bool sortHere = ordersByFormulaField(definition_);
    // When grouping or sorting uses a formula field, the order fields become columns too, so they
    // can be computed and sorted here.
    const QList<FieldRef> columns = sortHere ? withOrderFields(shown) : shown;
    // Without a formula column the records pass through as they are.
    if (std::none_of(columns.begin(), columns.end(), [](const FieldRef& field) { return field.isFormula(); }))
        return records;
    auto withFormulas =
        std::make_unique<FormulaFieldCursor>(std::move(records), std::move(formulas), columns);
    if (!sortHere)
        return withFormulas;
    std::vector<SortKey> order;
    // Groups order before sorts, and each key indexes columns, where withOrderFields has placed
    // every order field. For example, shown [A, F] with group F descending and sort A give keys
    // (1, descending), (0, ascending).
    for (const GroupDef& group : definition_.groups)
        order.push_back({static_cast<int>(columns.indexOf(group.field)), group.descending});
    for (const SortDef& sort : definition_.sorts)
        order.push_back({static_cast<int>(columns.indexOf(sort.field)), sort.descending});
    return std::make_unique<SortedRecordCursor>(std::move(withFormulas), order);
}

FieldLookup RecordSource::lookUp(const FieldRef& field) {
    // Field lookup goes through table item 1's connection; without tables the result carries a
    // reason instead.
    if (definition_.tables.isEmpty())
        return {QStringLiteral("the report has no tables")};
    return lookUpField(*static_cast<ReportTable&>(tables_.item(1)).sharedConnection(), definition_, field);
}

std::unique_ptr<RecordCursor> RecordSource::open(const QList<FieldRef>& fields, Formula filter,
                                                 const RecordSplit* split) {
    const auto formulas = formulaFields();
    // Fixed records were selected already; a filter of the run's own still applies.
    Formula formula = fixedRecords_ ? std::move(filter).inlined(formulas->lookup())
                                    : (selection(*formulas) && std::move(filter).inlined(formulas->lookup()));
    // When ordering by a formula field, the order fields are read too, so computed can evaluate
    // and sort them; the list passes through the formula fields' databaseFields before the read.
    const QList<FieldRef> database =
        formulas->databaseFields(ordersByFormulaField(definition_) ? withOrderFields(fields) : fields);
    return computed(read(database, std::move(formula), split), formulas, fields);
}

std::unique_ptr<RecordCursor> RecordSource::read(const QList<FieldRef>& fields, Formula formula,
                                                 const RecordSplit* split) {
    // Sources are tried in this order: fixed records, the report's saved data, no tables, then the
    // database.
    if (fixedRecords_)
        return selected(
            std::make_unique<SavedRecordCursor>(*fixedRecords_, withFormulaFields(fields, formula)),
            std::move(formula), fields);
    // Saved data is read with the formula's fields added, then filtered through selected.
    if (usesSavedData()) {
        auto saved =
            std::make_unique<SavedRecordCursor>(*definition_.savedData, withFormulaFields(fields, formula));
        return selected(std::move(saved), std::move(formula), fields);
    }
    if (definition_.tables.isEmpty())
        return oneRecordWithoutTables(fields, std::move(formula));
    // All tables share item 1's connection, so each table must name the same data source kind and
    // server as the first.
    std::shared_ptr<DataConnection> connection =
        static_cast<ReportTable&>(tables_.item(1)).sharedConnection();
    for (const TableDef& table : definition_.tables)
        if (table.dllName != definition_.tables.first().dllName ||
            table.logOnServerName != definition_.tables.first().logOnServerName)
            raise(runtime::errors::DatabaseError,
                  QStringLiteral(
                      "table %1 lies in another data source than table %2; one report reads one source")
                      .arg(table.name, definition_.tables.first().name));
    // The filter goes into the database query where it can; split is passed on as given.
    return openSqlRecords(std::move(connection), definition_, fields, std::move(formula),
                          FilterPlacement::InDatabaseWherePossible, split);
}

} // namespace qr::reportrt
