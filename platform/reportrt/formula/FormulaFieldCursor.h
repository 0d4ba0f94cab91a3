#pragma once

#include "reportrt/definition/RecordCursor.h"
#include "reportrt/formula/FormulaFields.h"

#include <memory>
#include <vector>

namespace qr::reportrt {

// Records with formula fields among their columns. `inner` reads formulas.databaseFields(columns);
// a formula field is computed when it is first read for a record, so one that is never shown
// costs nothing.
class FormulaFieldCursor : public RecordCursor {
  public:
    FormulaFieldCursor(std::unique_ptr<RecordCursor> inner, std::shared_ptr<const FormulaFields> formulas,
                       QList<FieldRef> columns);

    const QList<FieldRef>& columns() const override { return columns_; }
    bool next() override;
    QVariant value(int column) const override;
    void appendText(int column, QByteArray& out) const override;

  private:
    struct Computed {
        const Formula* formula = nullptr;
        std::function<QVariant(int field)> field; // reads the fields the formula reads
    };

    // Read once a record, however many formulas and columns use it.
    const QVariant& innerValue(int column) const;

    std::unique_ptr<RecordCursor> inner_;
    std::shared_ptr<const FormulaFields> formulas_;
    QList<FieldRef> columns_;
    std::vector<int> innerColumn_; // per column: its inner column, or -1 for a formula field
    std::vector<Computed> computed_;
    mutable std::vector<QVariant> values_;
    mutable std::vector<bool> known_;
    mutable std::vector<QVariant> innerValues_;
    mutable std::vector<bool> innerKnown_;
};

} // namespace qr::reportrt
