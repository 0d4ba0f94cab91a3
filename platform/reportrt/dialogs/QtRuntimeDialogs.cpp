#include "reportrt/dialogs/QtRuntimeDialogs.h"

#include "reportrt/dialogs/ExportDialog.h"
#include "reportrt/dialogs/PrinterSetupDialog.h"

#include <QCoreApplication>
#include <QMessageBox>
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

} // namespace

std::optional<ExportChoice> QtRuntimeDialogs::chooseExport() {
    ExportDialog dialog(parent_);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.choice();
}

std::optional<PrinterCatalogue> QtRuntimeDialogs::printersFor(const QString& title) {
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

std::optional<PrintSettings> QtRuntimeDialogs::choosePrint(const PrintSettings& proposal) {
    const QString title = QCoreApplication::translate("QtRuntimeDialogs", "Print");
    const std::optional<PrinterCatalogue> catalogue = printersFor(title);
    if (!catalogue)
        return std::nullopt;
    QPrinter printer;
    if (!proposal.printer.isEmpty())
        printer.setPrinterName(proposal.printer);
    for (const QPageSize& paper : catalogue->papers(printer.printerName()))
        if (paper.key() == proposal.paper)
            printer.setPageSize(paper);
    printer.setPageOrientation(proposal.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    printer.setCopyCount(proposal.copies);
    printer.setCollateCopies(proposal.collated);
    if (proposal.firstPage > 0 || proposal.lastPage > 0) {
        printer.setPrintRange(QPrinter::PageRange);
        printer.setFromTo(std::max(1, proposal.firstPage), std::max(proposal.firstPage, proposal.lastPage));
    }
    QPrintDialog dialog(&printer, parent_);
    dialog.setWindowTitle(title);
    // The runtime prints through the printing system; a file is what export is for.
    dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const bool range = printer.printRange() == QPrinter::PageRange;
    return PrintSettings{printer.printerName(),
                         printer.copyCount(),
                         printer.collateCopies(),
                         range ? printer.fromPage() : 0,
                         range ? printer.toPage() : 0,
                         printer.pageLayout().pageSize().key(),
                         printer.pageLayout().orientation() == QPageLayout::Landscape};
}

std::optional<PrintSettings> QtRuntimeDialogs::choosePrinterSetup(const PrintSettings& current) {
    std::optional<PrinterCatalogue> catalogue =
        printersFor(QCoreApplication::translate("QtRuntimeDialogs", "Printer Setup"));
    if (!catalogue)
        return std::nullopt;
    PrinterSetupDialog dialog(*std::move(catalogue), current, parent_);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.choice();
}

std::unique_ptr<ProgressReport> QtRuntimeDialogs::startProgress(const QString& title) {
    return std::make_unique<DialogProgress>(parent_, title);
}

} // namespace qr::reportrt
