/*
 * Builds a modal form with two masked entries and keeps the OK button enabled only while their
 * texts are equal. Every edit of either entry runs compareEntries again, and password() returns
 * the first entry's text.
 */
#include "workgroup/PasswordDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace qr::workgroup {

namespace {
QLineEdit* passwordEntry(QWidget* parent) {
    auto* entry = new QLineEdit(parent);
    entry->setEchoMode(QLineEdit::Password);
    return entry;
}
} // namespace

PasswordDialog::PasswordDialog(QWidget* parent, const QString& user)
    : QDialog(parent), password_(passwordEntry(this)), confirmation_(passwordEntry(this)) {
    setWindowTitle(tr("Set Password"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // ok_ must be set before compareEntries runs at the end of the constructor or through a
    // textChanged signal, since compareEntries uses it.
    ok_ = buttons->button(QDialogButtonBox::Ok);
    auto* form = new QFormLayout(this);
    form->addRow(new QLabel(tr("New password for \"%1\":").arg(user), this));
    form->addRow(tr("&Password:"), password_);
    form->addRow(tr("&Confirm:"), confirmation_);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(password_, &QLineEdit::textChanged, this, &PasswordDialog::compareEntries);
    connect(confirmation_, &QLineEdit::textChanged, this, &PasswordDialog::compareEntries);
    // Sets the starting state: two empty entries are equal, so OK starts enabled.
    compareEntries();
}

QString PasswordDialog::password() const {
    return password_->text();
}

void PasswordDialog::compareEntries() {
    ok_->setEnabled(password_->text() == confirmation_->text());
}

} // namespace qr::workgroup
