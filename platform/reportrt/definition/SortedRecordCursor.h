#pragma once

#include "reportrt/definition/RecordCursor.h"

#include <memory>
#include <vector>

namespace qr::reportrt {

struct SortKey {
    int column;
    bool descending = false;
};

// The records of `inner` held in memory and ordered by the keys, for an order the database cannot
// give (a formula field's). Equal records keep their order; nulls come first going up and last
// going down, as the databases sort them.
class SortedRecordCursor : public RecordCursor {
  public:
    SortedRecordCursor(std::unique_ptr<RecordCursor> inner, const std::vector<SortKey>& keys);

    const QList<FieldRef>& columns() const override { return columns_; }
    bool next() override { return ++row_ < static_cast<qsizetype>(rows_.size()); }
    QVariant value(int column) const override { return rows_[static_cast<std::size_t>(row_)][column]; }

  private:
    QList<FieldRef> columns_;
    std::vector<QList<QVariant>> rows_;
    qsizetype row_ = -1;
};

} // namespace qr::reportrt
