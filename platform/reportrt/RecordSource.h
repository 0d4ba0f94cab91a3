#pragma once

#include "reportrt/ReportParameters.h"
#include "reportrt/common/OwningCollection.h"
#include "reportrt/data/ReportNameCheck.h"
#include "reportrt/data/ReportTable.h"
#include "reportrt/data/SqlRecordCursor.h"
#include "reportrt/definition/RecordCursor.h"
#include "reportrt/definition/ReportDefinition.h"
#include "reportrt/formula/Formula.h"
#include "reportrt/formula/FormulaFields.h"

#include <QStringList>

#include <memory>

namespace qr::reportrt {

using ReportTables = OwningCollection<runtime::Table, ReportTable>;

// The records of one report body: the fields it reads, and the records its selection formula
// selects, from its saved data while that is kept, else fresh from its tables' data source.
class RecordSource {
  public:
    RecordSource(const ReportDefinition& definition, ReportTables& tables,
                 std::shared_ptr<const ReportParameters> parameters);

    const QString& selectionFormula() const { return selectionFormula_; }
    void setSelectionFormula(QString formula) { selectionFormula_ = std::move(formula); }

    bool usesSavedData() const { return definition_.savedData.has_value() && !savedDataDiscarded_; }
    void discardSavedData() { savedDataDiscarded_ = true; }

    // A field of this body that a containing report links to, which saved data must keep too.
    void addLinkedField(const FieldRef& field) { linkedFields_.append(field); }

    // The fields a record carries: first the columns of the details, in order, then every other
    // field the sections, groups, summaries and links use.
    QList<FieldRef> recordFields() const;
    // The headings of the details columns.
    QStringList recordHeadings() const;
    // The database field objects of the details sections, one per field.
    QList<const ObjectDef*> recordFieldObjects() const;
    // What saved data must hold for this body to be shown from it: its record fields, the fields
    // its selection formula reads and the fields a containing report links to.
    QList<FieldRef> savedFields() const;

    // The selected records that `filter` also selects; for a burst, sorted by its key first.
    std::unique_ptr<RecordCursor> open(Formula filter = {}) {
        return open(recordFields(), std::move(filter));
    }
    std::unique_ptr<RecordCursor> open(const QList<FieldRef>& fields, Formula filter,
                                       const RecordSplit* split = nullptr);

    // Serves these records, selected already, instead of reading any until called with none.
    void useRecords(const SavedData* records) { fixedRecords_ = records; }

    // What the field names in this body's tables and their source.
    FieldLookup lookUp(const FieldRef& field);

  private:
    // The selection formula with the parameters' values and the formula fields in it.
    Formula selection(const FormulaFields& formulas) const;
    std::shared_ptr<const FormulaFields> formulaFields() const;
    // The fields the formatting formulas read, found once.
    const QList<FieldRef>& formattingFields() const;
    // The fields followed by the group and sort fields not among them.
    QList<FieldRef> withOrderFields(const QList<FieldRef>& fields) const;
    // The records read as `fields` from the database, shown as `shown`: with their formula fields
    // computed and, when a group or sort is on a formula field, in the report's order.
    std::unique_ptr<RecordCursor> computed(std::unique_ptr<RecordCursor> records,
                                           std::shared_ptr<const FormulaFields> formulas,
                                           const QList<FieldRef>& shown) const;
    std::unique_ptr<RecordCursor> read(const QList<FieldRef>& fields, Formula formula,
                                       const RecordSplit* split);

    const ReportDefinition& definition_;
    ReportTables& tables_;
    std::shared_ptr<const ReportParameters> parameters_;
    QString selectionFormula_;
    QList<FieldRef> linkedFields_;
    bool savedDataDiscarded_ = false;
    const SavedData* fixedRecords_ = nullptr;
    // Formula fields are read once per parameter values, not each time records are opened.
    mutable std::shared_ptr<const FormulaFields> formulaFields_;
    mutable int formulaFieldsRevision_ = -1;
    mutable std::optional<QList<FieldRef>> formattingFields_;
};

} // namespace qr::reportrt
