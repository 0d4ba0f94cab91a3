#include "reportrt/layout/SummaryTotal.h"

namespace qr::reportrt {

void SummaryTotal::add(const QVariant& value) {
    if (value.isNull())
        return;
    ++count_;
    bool ok = false;
    const double number = value.toDouble(&ok);
    numeric_ = numeric_ && ok;
    sum_ += ok ? number : 0;
    if (minimum_.isNull() || QVariant::compare(value, minimum_) == QPartialOrdering::Less)
        minimum_ = value;
    if (maximum_.isNull() || QVariant::compare(value, maximum_) == QPartialOrdering::Greater)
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
    return sum_;
}

} // namespace qr::reportrt
