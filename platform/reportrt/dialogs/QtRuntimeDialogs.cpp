/*
 * Shows the runtime's dialogs as modal Qt dialogs over parent_, returning nothing when the user
 * cancels. Print and printer setup both go through choose(), which first asks printersFor for the
 * catalogue and shows a message instead of a dialog when there is no printer. Progress comes as a
 * busy dialog that reports cancellation.
 */
#include "reportrt/dialogs/QtRuntimeDialogs.h"

#include "reportrt/dialogs/ExportDialog.h"
#include "reportrt/dialogs/ParameterDialog.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QProgressDialog>

namespace qr::reportrt {

namespace {

// A busy indicator, its range being 0 to 0, window modal and shown only once laying out has taken
// half a second.
class DialogProgress : public ProgressReport {
  public:
    DialogProgress(QWidget* parent, const QString& title)
        : dialog_(QCoreApplication::translate("QtRuntimeDialogs", "Laying out the report..."),
                  QCoreApplication::translate("QtRuntimeDialogs", "Cancel"), 0, 0, parent) {
        dialog_.setWindowTitle(title);
        dialog_.setWindowModality(Qt::WindowModal);
        dialog_.setMinimumDuration(500);
    }

    bool update(qlonglong records) override {
        // Only every hundredth record, 0 included, updates the text and runs the event loop so
        // Cancel can be clicked; record 250 just reports whether it was.
        if (records % 100 == 0) {
            dialog_.setLabelText(QCoreApplication::translate("QtRuntimeDialogs", "%n records laid out",
                                                             nullptr, static_cast<int>(records)));
            // setValue lets the dialog show itself once the minimum duration has passed.
            dialog_.setValue(0);
            QCoreApplication::processEvents();
        }
        return !dialog_.wasCanceled();
    }

  private:
    QProgressDialog dialog_;
};

} // namespace

std::optional<ParameterValues> QtRuntimeDialogs::askParameters(const QList<ParameterDef>& parameters,
                                                               const ParameterValues& proposal) {
    ParameterDialog dialog(parameters, proposal, parent_);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // Values are read only after OK, once accept() has checked them.
    return dialog.values();
}

std::optional<ExportChoice> QtRuntimeDialogs::chooseExport() {
    ExportDialog dialog(parent_);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.choice();
}

std::optional<PrinterCatalogue> QtRuntimeDialogs::printersFor(const QString& title) {
    // The printer function is called anew for each dialog.
    PrinterCatalogue catalogue = printers_();
    if (catalogue.printers.isEmpty()) {
        QMessageBox::information(parent_, title,
                                 QCoreApplication::translate("QtRuntimeDialogs",
                                                             "There is no printer on this computer.\n\nAdd "
                                                             "one in the system's printer settings, then try "
                                                             "again."));
        return std::nullopt;
    }
    return catalogue;
}

std::optional<PrintSettings> QtRuntimeDialogs::choose(PrinterDialog::Purpose purpose, const QString& title,
                                                      const PrintSettings& current) {
    std::optional<PrinterCatalogue> catalogue = printersFor(title);
    if (!catalogue)
        return std::nullopt;
    PrinterDialog dialog(purpose, *std::move(catalogue), current, parent_);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.choice();
}

std::optional<PrintSettings> QtRuntimeDialogs::choosePrint(const PrintSettings& proposal) {
    return choose(PrinterDialog::Purpose::Print, QCoreApplication::translate("QtRuntimeDialogs", "Print"),
                  proposal);
}

std::optional<PrintSettings> QtRuntimeDialogs::choosePrinterSetup(const PrintSettings& current) {
    return choose(PrinterDialog::Purpose::Setup,
                  QCoreApplication::translate("QtRuntimeDialogs", "Printer Setup"), current);
}

// The progress dialog lives as long as the returned report.
std::unique_ptr<ProgressReport> QtRuntimeDialogs::startProgress(const QString& title) {
    return std::make_unique<DialogProgress>(parent_, title);
}

} // namespace qr::reportrt
