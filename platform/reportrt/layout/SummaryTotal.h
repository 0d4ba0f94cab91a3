#pragma once

#include <QString>
#include <QVariant>

namespace qr::reportrt {

// The running count, sum, minimum and maximum of one field over one group or the whole report.
class SummaryTotal {
  public:
    void add(const QVariant& value);
    // function: count, sum, average, minimum or maximum. Null when nothing was added.
    QVariant result(const QString& function) const;

  private:
    qlonglong count_ = 0;
    double sum_ = 0;
    bool numeric_ = true;
    QVariant minimum_, maximum_;
};

} // namespace qr::reportrt
