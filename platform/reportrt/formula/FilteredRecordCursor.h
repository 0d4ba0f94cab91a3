#pragma once

#include "reportrt/definition/RecordCursor.h"
#include "reportrt/formula/Formula.h"

#include <memory>

namespace qr::reportrt {

// The fields asked for, followed by those the formula reads that are not among them.
QList<FieldRef> withFormulaFields(const QList<FieldRef>& fields, const Formula& formula);

// Passes on the records of `inner` the formula selects. `inner` reads
// withFormulaFields(visible, formula); only the visible fields are shown.
class FilteredRecordCursor : public RecordCursor {
  public:
    FilteredRecordCursor(std::unique_ptr<RecordCursor> inner, Formula formula, QList<FieldRef> visible);

    const QList<FieldRef>& columns() const override { return visible_; }
    bool next() override;
    QVariant value(int column) const override { return inner_->value(column); }
    void appendText(int column, QByteArray& out) const override { inner_->appendText(column, out); }

  private:
    std::unique_ptr<RecordCursor> inner_;
    Formula formula_;
    QList<FieldRef> visible_;
    QList<int> formulaColumns_;
    std::function<QVariant(int)> formulaValue_;
};

} // namespace qr::reportrt
