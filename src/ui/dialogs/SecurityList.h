#pragma once

#include <QComboBox>

namespace qr {

// The security drop-down: the six connection types, shown with their codes in a two-column popup
// ("Description", "Requirement"). Its value is the code of the current row, or empty for none.
class SecurityList : public QComboBox {
    Q_OBJECT
  public:
    explicit SecurityList(QWidget* parent = nullptr);

    // Puts in the connection types' rows, in place of any before.
    void FillSecurityList();

    QString value() const;
    // Selects the row with exactly this code; any other text selects no row.
    void setValue(const QString& code);

    // Wide enough for the longest connection type whether or not the rows are in yet: windows lay
    // themselves out before their load fills the list.
    QSize sizeHint() const override;
};

} // namespace qr
