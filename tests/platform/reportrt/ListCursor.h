/*
 * Plays back in-memory rows through the RecordCursor interface; each next() moves to the following
 * row and value() reads a column of it.
 */
#pragma once

#include "reportrt/definition/RecordCursor.h"

namespace qr::reportrt {

// Records held in memory.
class ListCursor : public RecordCursor {
  public:
    ListCursor(QList<FieldRef> columns, QList<QList<QVariant>> rows)
        : columns_(std::move(columns)), rows_(std::move(rows)) {}
    const QList<FieldRef>& columns() const override { return columns_; }
    // row_ starts at -1, so the first call moves to row 0; with no rows it returns false at once,
    // and value() needs a prior true.
    bool next() override { return ++row_ < rows_.size(); }
    QVariant value(int column) const override { return rows_[row_][column]; }

  private:
    QList<FieldRef> columns_;
    QList<QList<QVariant>> rows_;
    qsizetype row_ = -1;
};

} // namespace qr::reportrt
