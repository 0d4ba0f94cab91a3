// The main window's report run: open, refresh question, logon, the pause for the selection
// formula, then view, print or export.
#include "api/Error.h"
#include "api/ReportRuntime.h"
#include "engine/ConnectionTrace.h"
#include "engine/Subreports.h"
#include "ui/main/ErrorHints.h"
#include "ui/main/Hourglass.h"
#include "ui/main/frmMain.h"
#include "util/AsError.h"
#include "util/funcMsgBox.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

namespace qr {

namespace {

// Each value matches an index of optRunOptions as buildControls fills it, so optRunOptions[Print]
// is the "Print" button.
enum RunType { View = 0, Print = 1, Export = 2 };

std::string failedConnectionText(bool subreport) {
    return std::string("Unable to establish connection to database") + (subreport ? " for SubReport" : "") +
           "\n\nPlease Check the following: \n\n        UserID\n        Password\n        Database DSN or "
           "Data Path";
}

} // namespace

// A run takes one or two clicks. The first opens the report, asks about saved data, logs on and
// sets up the printer. If chkReturnSelectionRecord is checked, it shows the formula, turns the
// button into "Continue" and stops there. The next click, with the text "Continue", restores the
// buttons, writes the edited formula back and goes on to the run.
void frmMain::cmdRunReport_Click() {
    if (busy_)
        return;
    BusyMark busy(busy_);
    Hourglass hourglass;
    try {
        int runType = View;
        const bool continuing = cmdRunReport->text() == "Continue";
        if (continuing) {
            cmdRunReport->setText("Run Report");
            cmdClose->setText("&Close");
            chkReturnSelectionRecord->setEnabled(true);
        } else {
            if (!reportSelected())
                return;
            if (optRunOptions[Print]->isChecked())
                runType = Print;
            else if (optRunOptions[Export]->isChecked())
                runType = Export;
            const QString path = selectedReportPath();
            if (!QFileInfo(path).isFile()) {
                hourglass.stop();
                MsgBox("Invalid Report Path\n\nPlease Reselect your Report.", msgbox::Information,
                       "Invalid Report Path:");
                return;
            }
            CurrentReport = ReportApplication->openReport(path.toStdString());
            CurrentReport->setParameterPrompting(true);
            if (CurrentReport->hasSavedData()) {
                // The cursor is stopped around the question so the box shows the arrow, then
                // started again for the logon.
                hourglass.stop();
                const int answer = MsgBox("This Report has Saved Data, Do you want to Refresh Data?",
                                          msgbox::YesNo | msgbox::Information, "Report Contains Saved Data:");
                if (answer == msgbox::AnswerYes)
                    CurrentReport->discardSavedData();
                hourglass.start();
            }
            // On a failed logon, logOnReportAndSubreports has already stopped the cursor and shown
            // the message. CurrentReport stays open until the next run replaces it.
            if (!logOnReportAndSubreports(*CurrentReport, hourglass))
                return;
            if (chkReturnSelectionRecord->isChecked()) {
                txtSelectionRecord->setPlainText(
                    QString::fromStdString(CurrentReport->recordSelectionFormula()));
                cmdRunReport->setText("Continue");
                cmdClose->setText("&Cancel");
                chkReturnSelectionRecord->setChecked(false);
                chkReturnSelectionRecord->setEnabled(false);
            }
            if (chkPrinterSelection->isChecked())
                CurrentReport->printerSetup(0);
        }
        if (continuing)
            CurrentReport->setRecordSelectionFormula(txtSelectionRecord->toPlainText().toStdString());
        hourglass.stop();
        // The text is checked after the formula step, so only a first click that has just switched
        // to "Continue" stops here, leaving the user to edit the formula.
        if (cmdRunReport->text() == "Continue")
            return;
        switch (runType) {
        case View:
            // View only enables and selects the Preview tab. The currentChanged signal then calls
            // vseMainTab_Switch, which hands CurrentReport to the viewer.
            vseMainTab->setTabEnabled(1, true);
            vseMainTab->setCurrentIndex(1);
            break;
        case Print:
            CurrentReport->printOut();
            break;
        case Export:
            CurrentReport->exportReport();
            MsgBox("Export Process Complete ...", msgbox::Information, "Export Status:");
            break;
        }
    } catch (const std::exception& failure) {
        hourglass.stop();
        // Any failure in either step also goes through showRunError, which resets the two-step
        // state before its message.
        showRunError(asError(failure));
    }
}

// One trace is shared by the main report and every subreport. The callback returns whether each
// subreport logged on, and refused keeps the failure so the message is shown after
// openEachSubreport returns. CurrentSubreport is left holding the last subreport tried.
bool frmMain::logOnReportAndSubreports(runtime::Report& report, Hourglass& hourglass) {
    ConnectionTrace trace = ConnectionTrace::forThisBuild();
    if (!LogOnReportTables(*ReportApplication, report, *this, trace)) {
        hourglass.stop();
        MsgBox(failedConnectionText(false), msgbox::Information, "Failed Database Connection:");
        return false;
    }
    bool refused = false;
    openEachSubreport(report, [&](const std::string&, const std::shared_ptr<runtime::Report>& subreport) {
        CurrentSubreport = subreport;
        refused = !LogOnReportTables(*ReportApplication, *CurrentSubreport, *this, trace);
        return !refused;
    });
    if (refused) {
        hourglass.stop();
        MsgBox(failedConnectionText(true), msgbox::Information, "Failed Database Connection:");
        return false;
    }
    return true;
}

void frmMain::resetAfterRunError() {
    // After an error the window returns to "Run Report" and "&Close", and the formula box is
    // emptied, whichever step failed.
    abandonSecondStep();
    chkReturnSelectionRecord->setChecked(false);
}

void frmMain::showRunError(const Error& error) {
    // The reset comes before the message, so the buttons are already back while the box is open.
    resetAfterRunError();
    if (const auto text = explainedErrorText(error, runErrorHints()))
        MsgBox(*text);
}

} // namespace qr
