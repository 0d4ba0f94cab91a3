#pragma once

#include "reportrt/definition/ReportDefinition.h"

#include <QByteArray>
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
    // Appends the value's data text (FieldText.h) as UTF-8; empty for null. Cursors that hold
    // their values as UTF-8 already override it, so that text exports skip the detour through QVariant.
    virtual void appendText(int column, QByteArray& out) const;
};

} // namespace qr::reportrt
