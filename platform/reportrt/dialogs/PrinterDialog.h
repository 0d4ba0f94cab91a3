#pragma once

#include "reportrt/common/RuntimeDialogs.h"
#include "reportrt/dialogs/PrinterCatalogue.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QFormLayout;
class QRadioButton;
class QSpinBox;

namespace qr::reportrt {

// The runtime's printer dialog. For printer setup it chooses the printer, paper, orientation and
// copies later prints start from, with OK, and prints nothing; for a print it also takes the pages
// and collation, and its button says Print.
class PrinterDialog : public QDialog {
    Q_OBJECT

  public:
    enum class Purpose { Setup, Print };

    PrinterDialog(Purpose purpose, PrinterCatalogue catalogue, const PrintSettings& current,
                  QWidget* parent = nullptr);

    PrintSettings choice() const;

  private:
    void addPages(QFormLayout& form);
    void fillPapers(const QString& keep);

    PrinterCatalogue catalogue_;
    PrintSettings current_;
    QComboBox* printer_;
    QComboBox* paper_;
    QRadioButton* portrait_;
    QRadioButton* landscape_;
    QSpinBox* copies_;
    // Print only.
    QCheckBox* collate_ = nullptr;
    QRadioButton* somePages_ = nullptr;
    QSpinBox* firstPage_ = nullptr;
    QSpinBox* lastPage_ = nullptr;
};

} // namespace qr::reportrt
