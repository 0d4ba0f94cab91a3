#pragma once

#include <QTableWidget>

namespace qr {

// The report information grid: "Property" and "Description" columns, one line per row, never
// smaller than the five summary rows it shows.
class SummaryGrid : public QTableWidget {
    Q_OBJECT
  public:
    static constexpr int SummaryRows = 5;

    explicit SummaryGrid(QWidget* parent = nullptr);

    QSize minimumSizeHint() const override;

  private:
    int lineHeight() const;
};

} // namespace qr
