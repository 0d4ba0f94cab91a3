// The report browser and summary of the main window.
#include "api/Error.h"
#include "api/ReportRuntime.h"
#include "engine/SecurityType.h"
#include "ui/dialogs/ApplySecurityType.h"
#include "ui/dialogs/SecurityList.h"
#include "ui/main/ErrorHints.h"
#include "ui/main/Hourglass.h"
#include "ui/main/frmMain.h"
#include "util/AsError.h"
#include "util/Text.h"
#include "util/funcMsgBox.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace qr {

// Relies on Dir1_Change to pass the path on to File1, so a change of drive reaches the report list
// and clears the summary grid.
void frmMain::Drive1_Change() {
    const QString drive = Drive1->drive();
    const QFileInfo root(drive);
    if (!root.isDir() || !root.isReadable() || !QDir(drive).isReadable()) {
        // An unreadable drive first empties the folder list and, through Dir1_Change, the report
        // list, so no report from the previous drive stays selectable while the message is up.
        Dir1->setPath({});
        Dir1_Change();
        MsgBox("The Selected Drive is not available\n\nPlease Reselect the Drive:");
        return;
    }
    Dir1->setPath(drive);
    Dir1_Change();
}

void frmMain::Dir1_Change() {
    // Going through trapped means the whole update is skipped while busy_ is set, and an exception
    // becomes a message box instead of escaping the signal.
    trapped("fldStatusFilterCloseUpErr", [this] {
        File1->setPath(Dir1->path());
        File1_Click();
    });
}

void frmMain::File1_Click() {
    // Any change of folder or report empties the grid, so it never describes a report other than
    // the selected one until Get Report Info is pressed again.
    gridReportInformation->setRowCount(0);
}

void frmMain::pointBrowserAt(const std::string& folder) {
    const QString path = QString::fromStdString(folder);
    // Only a folder that is there: a stale setting must not empty the lists.
    if (folder.empty() || !QFileInfo(path).isDir())
        return;
    Drive1->showDriveOf(path);
    Dir1->setPath(path);
    Dir1_Change();
}

bool frmMain::reportSelected() {
    // A name made only of spaces counts as no selection: the message shows and the caller stops.
    if (!trimSpaces(File1->fileName().toStdString()).empty())
        return true;
    MsgBox("Please Select File to Run", msgbox::Information, "Report Selection Required:");
    return false;
}

QString frmMain::selectedReportPath() const {
    return reportPath(File1->path(), File1->fileName());
}

void frmMain::cmdGetSummaryInformation_Click() {
    if (busy_ || !reportSelected())
        return;
    const QString path = selectedReportPath();
    if (!QFileInfo(path).isFile()) {
        MsgBox("Invalid Report Path\n\nPlease Reselect your Report.", msgbox::Information,
               "Invalid Report Path:");
        return;
    }
    // While busy_ is set, trapped handlers, a second click here and cmdRunReport_Click all return
    // at once. The hourglass is declared last, so it is destroyed first and the cursor is back
    // before busy_ clears.
    BusyMark busy(busy_);
    Hourglass hourglass;
    try {
        std::shared_ptr<runtime::Report> report = ReportApplication->openReport(path.toStdString());
        // A run waiting at "Continue" keeps its own report; only the summary shows this one.
        if (cmdRunReport->text() != "Continue")
            CurrentReport = report;
        gridReportInformation->setRowCount(0);
        // Each row pairs a label with a member-function pointer of runtime::Report. The loop calls
        // each pointer on the opened report and appends one row, giving exactly the five rows that
        // SummaryGrid::SummaryRows sizes the grid for.
        const std::pair<const char*, std::string (runtime::Report::*)()> rows[] = {
            {"Title", &runtime::Report::title},       {"Author", &runtime::Report::author},
            {"Comments", &runtime::Report::comments}, {"Template", &runtime::Report::templateName},
            {"Subject", &runtime::Report::subject},
        };
        for (const auto& [label, value] : rows) {
            const std::string text = ((*report).*value)();
            const int row = gridReportInformation->rowCount();
            gridReportInformation->insertRow(row);
            gridReportInformation->setItem(row, 0, new QTableWidgetItem(label));
            gridReportInformation->setItem(row, 1, new QTableWidgetItem(QString::fromStdString(text)));
        }
    } catch (const std::exception& failure) {
        // The cursor goes back to the arrow before any message. When explainedErrorText yields
        // nothing, no message is shown.
        hourglass.stop();
        if (const auto text = explainedErrorText(asError(failure), summaryErrorHints()))
            MsgBox(*text);
    }
}

void frmMain::ApplySecurityType() {
    qr::ApplySecurityType(cboDBSecurity->value(),
                          {txtUserID, txtPassword, txtDBPassword, lblUserID, lblPassword, lblDBPassword});
}

LogonCredentials frmMain::currentLogonCredentials() const {
    bool known = false;
    const int code = cboDBSecurity->value().toInt(&known);
    return {known ? static_cast<SecurityType>(code) : security::NoSecurity, txtUserID->text().toStdString(),
            txtPassword->text().toStdString(), txtDBPassword->text().toStdString()};
}

} // namespace qr
