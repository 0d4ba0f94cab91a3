/*
 * Keeps running aggregates of a field's values: nulls are skipped, every other value counts, and
 * any value that will not convert to a double stops sum and average for good, while count, minimum
 * and maximum keep working.
 */
#include "reportrt/layout/SummaryTotal.h"

namespace qr::reportrt {

namespace {

template <typename Number> QPartialOrdering orderOf(const QVariant& first, const QVariant& second) {
    const Number a = *static_cast<const Number*>(first.constData());
    const Number b = *static_cast<const Number*>(second.constData());
    if (a < b)
        return QPartialOrdering::Less;
    if (b < a)
        return QPartialOrdering::Greater;
    // Only NaN reaches Unordered: it is neither less, greater nor equal.
    return a == b ? QPartialOrdering::Equivalent : QPartialOrdering::Unordered;
}

// QVariant::compare, with two numbers of one type compared at once: a total takes a value on
// every record.
QPartialOrdering compare(const QVariant& a, const QVariant& b) {
    if (a.typeId() == b.typeId()) {
        if (a.typeId() == QMetaType::Double)
            return orderOf<double>(a, b);
        if (a.typeId() == QMetaType::LongLong)
            return orderOf<qlonglong>(a, b);
    }
    return QVariant::compare(a, b);
}

} // namespace

void SummaryTotal::add(const QVariant& value) {
    if (value.isNull())
        return;
    ++count_;
    bool ok = false;
    const double number = value.toDouble(&ok);
    numeric_ = numeric_ && ok;
    sum_ += ok ? number : 0;
    // The first value fills both ends; an unordered comparison never replaces either.
    if (minimum_.isNull() || compare(value, minimum_) == QPartialOrdering::Less)
        minimum_ = value;
    if (maximum_.isNull() || compare(value, maximum_) == QPartialOrdering::Greater)
        maximum_ = value;
}

QVariant SummaryTotal::result(const QString& function) const {
    if (function == QLatin1String("count"))
        return count_;
    if (function == QLatin1String("minimum"))
        return minimum_;
    if (function == QLatin1String("maximum"))
        return maximum_;
    if (count_ == 0 || !numeric_)
        return {};
    if (function == QLatin1String("average"))
        return sum_ / static_cast<double>(count_);
    // Any other function name, sum included, gives the sum; for 2, 4 and 9 the average is 15 / 3 =
    // 5.
    return sum_;
}

} // namespace qr::reportrt
