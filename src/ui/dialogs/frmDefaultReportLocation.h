#pragma once

#include "settings/PreferencesDialog.h"
#include "ui/dialogs/cCommonDialog.h"

#include <QDialog>

#include <functional>
#include <memory>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace qr {

class SecurityList;

// "Set User Preferences": edits the eight stored preferences. The caller sets the properties,
// calls showModal and then reads PushedButton and, after OK, the properties. Controls carry their
// names as object names.
class frmDefaultReportLocation : public QDialog, public PreferencesDialog {
    Q_OBJECT
  public:
    explicit frmDefaultReportLocation(QWidget* parent = nullptr);
    ~frmDefaultReportLocation() override;

    // Loads the properties into the controls, then shows the dialog until it closes.
    void showModal() override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void Form_Load();
    void cboDBSecurity_Click();
    void chkPrinterSelection_Click();
    void optRunOptions_Click(int Index);
    void cmdBrowseCRWLocation_Click();
    void cmdBrowseSysDatabase_Click();
    void cmdSetUsingCurrentView_Click();
    void cmdOk_Click();
    void cmdClose_Click();
    // A handler's error trap: one error box naming the procedure, then the dialog goes on.
    void trapped(const char* procedure, const std::function<void()>& handler);

    std::unique_ptr<cCommonDialog> FileDialog;

    QLabel* vseTitle;
    QRadioButton* optRunOptions[3];
    QButtonGroup* runOptions;
    QCheckBox* chkPrinterSelection;
    SecurityList* cboDBSecurity;
    QLabel* lblUserID;
    QLabel* lblPassword;
    QLabel* lblDBPassword;
    QLineEdit* txtUserID;
    QLineEdit* txtPassword;
    QLineEdit* txtDBPassword;
    QLineEdit* txtCrystalReportsLocation;
    QPushButton* cmdBrowseCRWLocation;
    QLineEdit* txtDefaultReportLocation;
    QPushButton* cmdBrowseSysDatabase;
    QPushButton* cmdSetUsingCurrentView;
    QPushButton* cmdOk;
    QPushButton* cmdClose;
};

} // namespace qr
