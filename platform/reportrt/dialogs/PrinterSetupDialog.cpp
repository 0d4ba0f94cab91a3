/*
 * The printer setup dialog on its own: printer, paper, orientation and copies, with no pages or
 * collation. The paper list is refilled from the catalogue each time the printer changes, and
 * choice() copies the given settings and overwrites only those four.
 */
#include "reportrt/dialogs/PrinterSetupDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QSpinBox>

namespace qr::reportrt {

PrinterSetupDialog::PrinterSetupDialog(PrinterCatalogue catalogue, const PrintSettings& current,
                                       QWidget* parent)
    : QDialog(parent), catalogue_(std::move(catalogue)), current_(current), printer_(new QComboBox),
      paper_(new QComboBox), portrait_(new QRadioButton(tr("P&ortrait"))),
      landscape_(new QRadioButton(tr("&Landscape"))), copies_(new QSpinBox) {
    setObjectName(QStringLiteral("printerSetup"));
    setWindowTitle(tr("Printer Setup"));
    printer_->setObjectName(QStringLiteral("printer"));
    paper_->setObjectName(QStringLiteral("paper"));
    portrait_->setObjectName(QStringLiteral("portrait"));
    landscape_->setObjectName(QStringLiteral("landscape"));
    copies_->setObjectName(QStringLiteral("copies"));

    printer_->addItems(catalogue_.printers);
    // An empty printer falls back to the catalogue's default; an unknown name gives -1, and max
    // picks the first printer.
    const QString chosen = current_.printer.isEmpty() ? catalogue_.defaultPrinter : current_.printer;
    printer_->setCurrentIndex(std::max(0, printer_->findText(chosen)));
    // Runs before the change signal is connected below, so it fills the papers for the starting
    // printer itself.
    fillPapers(current_.paper);
    (current_.landscape ? landscape_ : portrait_)->setChecked(true);
    copies_->setRange(1, 999);
    copies_->setValue(std::max(1, current_.copies));

    // The two orientation buttons end up with the same parent, so as radio buttons they exclude
    // each other without a button group.
    auto* orientation = new QHBoxLayout;
    orientation->addWidget(portrait_);
    orientation->addWidget(landscape_);
    orientation->addStretch();
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    auto* form = new QFormLayout(this);
    form->addRow(tr("&Printer:"), printer_);
    form->addRow(tr("P&aper:"), paper_);
    form->addRow(tr("Orientation:"), orientation);
    form->addRow(tr("&Copies:"), copies_);
    form->addRow(buttons);
    // Passes the current paper's key so a paper the new printer also takes stays chosen.
    connect(printer_, &QComboBox::currentTextChanged, this,
            [this] { fillPapers(paper_->currentData().toString()); });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// Keeps the paper chosen where the printer takes it, else shows the printer's usual one.
void PrinterSetupDialog::fillPapers(const QString& keep) {
    paper_->clear();
    for (const QPageSize& paper : catalogue_.papers(printer_->currentText()))
        paper_->addItem(paper.name(), paper.key());
    // A key the printer lacks gives -1, so the first paper, its default, is chosen.
    paper_->setCurrentIndex(std::max(0, paper_->findData(keep)));
}

PrintSettings PrinterSetupDialog::choice() const {
    PrintSettings chosen = current_;
    chosen.printer = printer_->currentText();
    chosen.paper = paper_->currentData().toString();
    chosen.landscape = landscape_->isChecked();
    chosen.copies = copies_->value();
    return chosen;
}

} // namespace qr::reportrt
