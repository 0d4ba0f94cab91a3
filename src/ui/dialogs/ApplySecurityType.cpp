/*
 * Enables the credential fields a security code needs, after emptying all three so that no value
 * typed under an earlier code stays.
 */
#include "ui/dialogs/ApplySecurityType.h"

#include <QLabel>
#include <QLineEdit>

#include <map>

namespace qr {

bool ApplySecurityType(const QString& code, const CredentialControls& c) {
    struct Enabled {
        bool userAndPassword;
        bool databasePassword;
    };
    // Codes "0" to "5" are matched as exact texts: "3" enables all fields, "2" and "4" the user
    // and password, and "1" only the database password.
    static const std::map<QString, Enabled> enabledByCode = {
        {"0", {false, false}}, {"1", {false, true}}, {"2", {true, false}},
        {"3", {true, true}},   {"4", {true, false}}, {"5", {false, false}},
    };
    for (QLineEdit* field : {c.txtUserID, c.txtPassword, c.txtDBPassword})
        field->clear();
    const auto found = enabledByCode.find(code);
    // An unknown code such as "6" or "03" disables every field.
    const Enabled enabled = found == enabledByCode.end() ? Enabled{false, false} : found->second;
    for (QWidget* control : {static_cast<QWidget*>(c.txtUserID), static_cast<QWidget*>(c.lblUserID),
                             static_cast<QWidget*>(c.txtPassword), static_cast<QWidget*>(c.lblPassword)})
        control->setEnabled(enabled.userAndPassword);
    c.txtDBPassword->setEnabled(enabled.databasePassword);
    c.lblDBPassword->setEnabled(enabled.databasePassword);
    return found != enabledByCode.end();
}

} // namespace qr
