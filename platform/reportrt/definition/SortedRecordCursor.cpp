/*
 * Drains the inner cursor into memory at construction, then stable-sorts the rows by the keys.
 * Nulls compare before values, and pairs that do not order compare as equal.
 */
#include "reportrt/definition/SortedRecordCursor.h"

#include <algorithm>

namespace qr::reportrt {

namespace {

// Nulls first; values of kinds that do not order count as equal.
int ascending(const QVariant& a, const QVariant& b) {
    if (a.isNull() != b.isNull())
        return a.isNull() ? -1 : 1;
    if (a.isNull())
        return 0;
    const QPartialOrdering order = QVariant::compare(a, b);
    return order == QPartialOrdering::Less ? -1 : order == QPartialOrdering::Greater ? 1 : 0;
}

} // namespace

SortedRecordCursor::SortedRecordCursor(std::unique_ptr<RecordCursor> inner, const std::vector<SortKey>& keys)
    : columns_(inner->columns()) {
    while (inner->next()) {
        QList<QVariant> row(columns_.size());
        for (int i = 0; i < row.size(); ++i)
            row[i] = inner->value(i);
        rows_.push_back(std::move(row));
    }
    std::stable_sort(rows_.begin(), rows_.end(), [&](const QList<QVariant>& a, const QList<QVariant>& b) {
        for (const SortKey& key : keys)
            if (const int order = ascending(a[key.column], b[key.column]))
                return key.descending ? order > 0 : order < 0;
        return false;
    });
}

} // namespace qr::reportrt
