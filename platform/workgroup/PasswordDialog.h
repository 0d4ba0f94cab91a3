#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace qr::workgroup {

// Asks for a new password twice; OK is offered only while both entries agree.
class PasswordDialog : public QDialog {
  public:
    PasswordDialog(QWidget* parent, const QString& user);
    QString password() const;

  private:
    void compareEntries();

    QLineEdit* password_;
    QLineEdit* confirmation_;
    QPushButton* ok_;
};

} // namespace qr::workgroup
