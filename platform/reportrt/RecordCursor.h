#pragma once

#include "reportrt/ReportDefinition.h"

#include <QList>
#include <QVariant>

namespace qr::reportrt {

// The records of a report run, read one at a time.
class RecordCursor {
  public:
    virtual ~RecordCursor() = default;
    virtual const QList<FieldRef>& columns() const = 0;
    // Moves to the next record; false after the last.
    virtual bool next() = 0;
    virtual QVariant value(int column) const = 0;
};

} // namespace qr::reportrt
