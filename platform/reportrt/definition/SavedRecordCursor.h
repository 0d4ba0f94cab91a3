#pragma once

#include "reportrt/definition/RecordCursor.h"

namespace qr::reportrt {

// The records kept in a report file, read as the fields asked for.
class SavedRecordCursor : public RecordCursor {
  public:
    // Throws qr::Error 20534 for a field the saved data does not hold.
    SavedRecordCursor(const SavedData& saved, QList<FieldRef> fields);

    const QList<FieldRef>& columns() const override { return fields_; }
    bool next() override { return ++row_ < saved_.rows.size(); }
    QVariant value(int column) const override { return saved_.rows[row_][sources_[column]]; }

  private:
    const SavedData& saved_;
    QList<FieldRef> fields_;
    QList<qsizetype> sources_;
    qsizetype row_ = -1;
};

} // namespace qr::reportrt
