#pragma once

#include <QString>

class QLabel;
class QLineEdit;

namespace qr {

// The three credential fields with their labels, as the main window and the preferences dialog
// both show them.
struct CredentialControls {
    QLineEdit* txtUserID;
    QLineEdit* txtPassword;
    QLineEdit* txtDBPassword;
    QLabel* lblUserID;
    QLabel* lblPassword;
    QLabel* lblDBPassword;
};

// Empties the three fields, then enables those the security code needs. Returns false for a text
// that is no security code (no field is enabled then).
bool ApplySecurityType(const QString& code, const CredentialControls& controls);

} // namespace qr
