#pragma once

#include "reportrt/common/RuntimeDialogs.h"
#include "reportrt/dialogs/PrinterCatalogue.h"

#include <QDialog>

class QComboBox;
class QRadioButton;
class QSpinBox;

namespace qr::reportrt {

// Printer setup: chooses the printer, paper, orientation and copies later prints start from, and
// prints nothing itself.
class PrinterSetupDialog : public QDialog {
    Q_OBJECT

  public:
    PrinterSetupDialog(PrinterCatalogue catalogue, const PrintSettings& current, QWidget* parent = nullptr);

    PrintSettings choice() const;

  private:
    void fillPapers(const QString& keep);

    PrinterCatalogue catalogue_;
    PrintSettings current_;
    QComboBox* printer_;
    QComboBox* paper_;
    QRadioButton* portrait_;
    QRadioButton* landscape_;
    QSpinBox* copies_;
};

} // namespace qr::reportrt
