#include "reportrt/dialogs/QtRuntimeDialogs.h"

#include "reportrt/dialogs/ExportDialog.h"

#include <QCoreApplication>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>

namespace qr::reportrt {

namespace {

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
        if (records % 100 == 0) {
            dialog_.setLabelText(QCoreApplication::translate("QtRuntimeDialogs", "%n records laid out",
                                                             nullptr, static_cast<int>(records)));
            dialog_.setValue(0);
            QCoreApplication::processEvents();
        }
        return !dialog_.wasCanceled();
    }

  private:
    QProgressDialog dialog_;
};

void selectPrinter(QPrinter& printer, const QString& name) {
    if (!name.isEmpty())
        printer.setPrinterName(name);
}

} // namespace

std::optional<ExportChoice> QtRuntimeDialogs::chooseExport() {
    ExportDialog dialog(parent_);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.choice();
}

std::optional<PrintSettings> QtRuntimeDialogs::choosePrint(const PrintSettings& proposal) {
    QPrinter printer;
    selectPrinter(printer, proposal.printer);
    printer.setCopyCount(proposal.copies);
    printer.setCollateCopies(proposal.collated);
    if (proposal.firstPage > 0 || proposal.lastPage > 0) {
        printer.setPrintRange(QPrinter::PageRange);
        printer.setFromTo(std::max(1, proposal.firstPage), std::max(proposal.firstPage, proposal.lastPage));
    }
    QPrintDialog dialog(&printer, parent_);
    // The runtime prints through the printing system; a file is what export is for.
    dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const bool range = printer.printRange() == QPrinter::PageRange;
    return PrintSettings{printer.printerName(), printer.copyCount(), printer.collateCopies(),
                         range ? printer.fromPage() : 0, range ? printer.toPage() : 0};
}

std::optional<QString> QtRuntimeDialogs::choosePrinter(const QString& current) {
    QPrinter printer;
    selectPrinter(printer, current);
    QPrintDialog dialog(&printer, parent_);
    dialog.setWindowTitle(QCoreApplication::translate("QtRuntimeDialogs", "Printer Setup"));
    dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return printer.printerName();
}

std::unique_ptr<ProgressReport> QtRuntimeDialogs::startProgress(const QString& title) {
    return std::make_unique<DialogProgress>(parent_, title);
}

} // namespace qr::reportrt
