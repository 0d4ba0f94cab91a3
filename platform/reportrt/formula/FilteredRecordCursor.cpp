/*
 * Filters an inner cursor by a formula: next() skips records the formula does not select, while
 * values and text pass through to the inner cursor, whose leading columns are the visible fields.
 */
#include "reportrt/formula/FilteredRecordCursor.h"

namespace qr::reportrt {

QList<FieldRef> withFormulaFields(const QList<FieldRef>& fields, const Formula& formula) {
    QList<FieldRef> all = fields;
    for (const FieldRef& field : formula.fields())
        if (!all.contains(field))
            all.append(field);
    return all;
}

FilteredRecordCursor::FilteredRecordCursor(std::unique_ptr<RecordCursor> inner, Formula formula,
                                           QList<FieldRef> visible)
    : inner_(std::move(inner)), formula_(std::move(formula)), visible_(std::move(visible)) {
    // Maps each formula field to its inner column once, so the formula reads values by field
    // index.
    for (const FieldRef& field : formula_.fields())
        formulaColumns_.append(static_cast<int>(inner_->columns().indexOf(field)));
    formulaValue_ = [this](int field) { return inner_->value(formulaColumns_[field]); };
}

bool FilteredRecordCursor::next() {
    while (inner_->next())
        if (formula_.selects(formulaValue_))
            return true;
    return false;
}

} // namespace qr::reportrt
