/*
 * Asks the user, through modal Qt dialogs, for the workgroup file to open or create, a new user's
 * name and password, and confirmation before a removal, and shows problems as warnings. A cancel
 * shows as an empty path or as nullopt.
 */
#include "workgroup/PasswordDialog.h"
#include "workgroup/WorkgroupPrompts.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

namespace qr::workgroup {

namespace {
const QString Filter = QStringLiteral("Workgroup files (*.qwg);;All files (*)");
}

QString DialogPrompts::fileToOpen(QWidget* parent) {
    return QFileDialog::getOpenFileName(parent, QObject::tr("Open Workgroup File"), {}, Filter);
}

// A QFileDialog object is used, not the static call, so a default suffix can be set: a typed name
// without a suffix gets ".qwg" added.
QString DialogPrompts::fileToCreate(QWidget* parent) {
    QFileDialog dialog(parent, QObject::tr("New Workgroup File"), {}, Filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("qwg"));
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
}

// OK with an empty field gives an empty name, not nullopt; only Cancel gives nullopt.
std::optional<QString> DialogPrompts::newUserName(QWidget* parent) {
    bool ok = false;
    const QString name = QInputDialog::getText(parent, QObject::tr("Add User"), QObject::tr("User name:"),
                                               QLineEdit::Normal, {}, &ok);
    return ok ? std::optional(name) : std::nullopt;
}

std::optional<QString> DialogPrompts::newPassword(QWidget* parent, const QString& user) {
    PasswordDialog dialog(parent, user);
    return dialog.exec() == QDialog::Accepted ? std::optional(dialog.password()) : std::nullopt;
}

// Yes and No are the default buttons of QMessageBox::question; any answer other than Yes,
// including closing the box, counts as a refusal.
bool DialogPrompts::confirmRemoval(QWidget* parent, const QString& user) {
    return QMessageBox::question(parent, QObject::tr("Remove User"),
                                 QObject::tr("Remove \"%1\" from the workgroup?").arg(user)) ==
           QMessageBox::Yes;
}

void DialogPrompts::showProblem(QWidget* parent, const QString& text) {
    QMessageBox::warning(parent, QObject::tr("Workgroup"), text);
}

} // namespace qr::workgroup
