/*
 * Gives a record cursor its default UTF-8 text for a value. Int and LongLong take the integer
 * path, Double the number path and strings go straight to UTF-8, while other types go through
 * fieldText.
 */
#include "reportrt/definition/RecordCursor.h"

#include "reportrt/common/FieldText.h"

namespace qr::reportrt {

void RecordCursor::appendText(int column, QByteArray& out) const {
    const QVariant data = value(column);
    if (data.isNull())
        return;
    switch (data.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
        appendInteger(data.toLongLong(), out);
        return;
    case QMetaType::Double:
        appendNumber(data.toDouble(), out);
        return;
    case QMetaType::QString:
        appendUtf8(data.toString(), out);
        return;
    default:
        appendUtf8(fieldText(data), out);
    }
}

} // namespace qr::reportrt
