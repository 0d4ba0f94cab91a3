#include "reportrt/formula/FormulaFieldCursor.h"

namespace qr::reportrt {

FormulaFieldCursor::FormulaFieldCursor(std::unique_ptr<RecordCursor> inner,
                                       std::shared_ptr<const FormulaFields> formulas, QList<FieldRef> columns)
    : inner_(std::move(inner)), formulas_(std::move(formulas)), columns_(std::move(columns)),
      computed_(columns_.size()), values_(columns_.size()), known_(columns_.size()) {
    const QList<FieldRef>& read = inner_->columns();
    for (qsizetype i = 0; i < columns_.size(); ++i) {
        const FieldRef& column = columns_[i];
        innerColumn_.push_back(column.isFormula() ? -1 : static_cast<int>(read.indexOf(column)));
        if (!column.isFormula())
            continue;
        Computed& computed = computed_[static_cast<std::size_t>(i)];
        computed.formula = formulas_->find(column.column);
        for (const FieldRef& field : computed.formula->fields())
            computed.innerColumns.push_back(static_cast<int>(read.indexOf(field)));
    }
}

bool FormulaFieldCursor::next() {
    std::fill(known_.begin(), known_.end(), false);
    return inner_->next();
}

QVariant FormulaFieldCursor::value(int column) const {
    const auto at = static_cast<std::size_t>(column);
    if (innerColumn_[at] >= 0)
        return inner_->value(innerColumn_[at]);
    if (!known_[at]) {
        const Computed& computed = computed_[at];
        values_[at] = computed.formula->evaluate(
            [&](int field) { return inner_->value(computed.innerColumns[static_cast<std::size_t>(field)]); });
        known_[at] = true;
    }
    return values_[at];
}

void FormulaFieldCursor::appendText(int column, QByteArray& out) const {
    const int inner = innerColumn_[static_cast<std::size_t>(column)];
    if (inner >= 0)
        inner_->appendText(inner, out);
    else
        RecordCursor::appendText(column, out);
}

} // namespace qr::reportrt
