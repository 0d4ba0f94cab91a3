/*
 * Serves records whose columns mix database fields and formula fields over an inner cursor: each
 * column maps either to an inner column or to a formula evaluated over inner columns. Per-record
 * caches with known flags mean each inner column is read from the inner cursor at most once, and
 * each formula evaluated at most once, however often they are asked for; next clears the flags
 * before advancing.
 */
#include "reportrt/formula/FormulaFieldCursor.h"

namespace qr::reportrt {

// indexOf gives -1 for a field the inner cursor does not read, so inner must read
// formulas.databaseFields(columns). A formula's field numbers index its own fields(), so each
// formula gets its own table from those numbers to inner columns.
FormulaFieldCursor::FormulaFieldCursor(std::unique_ptr<RecordCursor> inner,
                                       std::shared_ptr<const FormulaFields> formulas, QList<FieldRef> columns)
    : inner_(std::move(inner)), formulas_(std::move(formulas)), columns_(std::move(columns)),
      computed_(columns_.size()), values_(columns_.size()), known_(columns_.size()),
      innerValues_(inner_->columns().size()), innerKnown_(inner_->columns().size()) {
    const QList<FieldRef>& read = inner_->columns();
    for (qsizetype i = 0; i < columns_.size(); ++i) {
        const FieldRef& column = columns_[i];
        innerColumn_.push_back(column.isFormula() ? -1 : static_cast<int>(read.indexOf(column)));
        if (!column.isFormula())
            continue;
        Computed& computed = computed_[static_cast<std::size_t>(i)];
        computed.formula = formulas_->find(column.column);
        std::vector<int> innerColumns; // per field the formula reads
        for (const FieldRef& field : computed.formula->fields())
            innerColumns.push_back(static_cast<int>(read.indexOf(field)));
        // The callback captures this, so it reads the inner values cached for the current record.
        computed.field = [this, innerColumns = std::move(innerColumns)](int field) {
            return innerValue(innerColumns[static_cast<std::size_t>(field)]);
        };
    }
}

bool FormulaFieldCursor::next() {
    // The flags are cleared before advancing, so no value of the previous record is served for the
    // new one.
    std::fill(known_.begin(), known_.end(), false);
    std::fill(innerKnown_.begin(), innerKnown_.end(), false);
    return inner_->next();
}

const QVariant& FormulaFieldCursor::innerValue(int column) const {
    const auto at = static_cast<std::size_t>(column);
    if (!innerKnown_[at]) {
        innerValues_[at] = inner_->value(column);
        innerKnown_[at] = true;
    }
    return innerValues_[at];
}

QVariant FormulaFieldCursor::value(int column) const {
    const auto at = static_cast<std::size_t>(column);
    if (innerColumn_[at] >= 0)
        return innerValue(innerColumn_[at]);
    if (!known_[at]) {
        const Computed& computed = computed_[at];
        values_[at] = computed.formula->evaluate(computed.field);
        known_[at] = true;
    }
    return values_[at];
}

// A database column writes its text straight from the inner cursor; a formula field goes through
// RecordCursor's own appendText.
void FormulaFieldCursor::appendText(int column, QByteArray& out) const {
    const int inner = innerColumn_[static_cast<std::size_t>(column)];
    if (inner >= 0)
        inner_->appendText(inner, out);
    else
        RecordCursor::appendText(column, out);
}

} // namespace qr::reportrt
