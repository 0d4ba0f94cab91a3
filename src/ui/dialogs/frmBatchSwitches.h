#pragma once

#include <QDialog>

namespace qr {

// "Quillrun Batch Mode Command Line Switches": the batch switches for people to read, and an OK
// button. Closing it in any way ends the program; the caller shows it modally and then ends.
class frmBatchSwitches : public QDialog {
    Q_OBJECT
  public:
    explicit frmBatchSwitches(QWidget* parent = nullptr);

  protected:
    void showEvent(QShowEvent* event) override;
};

} // namespace qr
