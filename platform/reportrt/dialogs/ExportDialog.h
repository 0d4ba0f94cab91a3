#pragma once

#include "reportrt/common/RuntimeDialogs.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QDialogButtonBox;

namespace qr::reportrt {

// The runtime's export dialog: one of the twelve formats by its readable name, then the file.
class ExportDialog : public QDialog {
    Q_OBJECT

  public:
    explicit ExportDialog(QWidget* parent = nullptr);

    ExportChoice choice() const;

  private:
    void browse();
    void updateOk();

    QComboBox* formats_;
    QLineEdit* fileName_;
    QDialogButtonBox* buttons_;
};

} // namespace qr::reportrt
