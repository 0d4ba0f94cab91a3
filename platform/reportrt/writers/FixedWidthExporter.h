#pragma once

#include "reportrt/definition/RecordCursor.h"

#include <QIODevice>

namespace qr::reportrt {

struct FixedWidthColumn {
    int width; // characters
    bool alignRight;
};

// A details field's column: one character for every 6 points of the field's width (at least one;
// a field without a width gets 10), right-aligned when the field is.
FixedWidthColumn fixedWidthColumn(const ObjectDef& field);

// Writes one line per record: each of the first columns.size() fields padded with spaces to its
// width, or cut to it when longer; lines end in LF.
void writeFixedWidth(RecordCursor& records, const QList<FixedWidthColumn>& columns, QIODevice& out);

} // namespace qr::reportrt
