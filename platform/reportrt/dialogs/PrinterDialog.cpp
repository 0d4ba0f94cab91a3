/*
 * One dialog serves both printer setup and printing: the purpose sets the title, object name and
 * OK text, and only a print adds collation and pages through addPages. Every change of printer
 * refills the papers from the catalogue, keeping the paper chosen where it can. choice() starts
 * from the settings it was given and overwrites what the dialog shows; a null collate_ marks the
 * setup dialog, which leaves pages and collation as they were.
 */
#include "reportrt/dialogs/PrinterDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

namespace qr::reportrt {

namespace {

// Page 0, read as no page, shows as 1, since the box starts at 1.
QSpinBox* pageNumber(const char* name, int page) {
    auto* box = new QSpinBox;
    box->setObjectName(QLatin1String(name));
    box->setRange(1, 99999);
    box->setValue(std::max(1, page));
    return box;
}

} // namespace

PrinterDialog::PrinterDialog(Purpose purpose, PrinterCatalogue catalogue, const PrintSettings& current,
                             QWidget* parent)
    : QDialog(parent), catalogue_(std::move(catalogue)), current_(current), printer_(new QComboBox),
      paper_(new QComboBox), portrait_(new QRadioButton(tr("Por&trait"))),
      landscape_(new QRadioButton(tr("&Landscape"))), copies_(new QSpinBox) {
    const bool printing = purpose == Purpose::Print;
    setObjectName(printing ? QStringLiteral("print") : QStringLiteral("printerSetup"));
    setWindowTitle(printing ? tr("Print") : tr("Printer Setup"));
    printer_->setObjectName(QStringLiteral("printer"));
    paper_->setObjectName(QStringLiteral("paper"));
    portrait_->setObjectName(QStringLiteral("portrait"));
    landscape_->setObjectName(QStringLiteral("landscape"));
    copies_->setObjectName(QStringLiteral("copies"));

    printer_->addItems(catalogue_.printers);
    // With no printer set, the catalogue's default is used; a name not in the list gives -1, and
    // max picks the first printer.
    const QString chosen = current_.printer.isEmpty() ? catalogue_.defaultPrinter : current_.printer;
    printer_->setCurrentIndex(std::max(0, printer_->findText(chosen)));
    // Called directly, since the printer change signal is connected only below.
    fillPapers(current_.paper);
    (current_.landscape ? landscape_ : portrait_)->setChecked(true);
    copies_->setRange(1, 999);
    copies_->setValue(std::max(1, current_.copies));

    // Orientation and pages are two choices, though their buttons share the dialog.
    auto* orientations = new QButtonGroup(this);
    orientations->addButton(portrait_);
    orientations->addButton(landscape_);
    auto* orientation = new QHBoxLayout;
    orientation->addWidget(portrait_);
    orientation->addWidget(landscape_);
    orientation->addStretch();
    auto* form = new QFormLayout(this);
    form->addRow(tr("&Printer:"), printer_);
    form->addRow(tr("P&aper:"), paper_);
    form->addRow(tr("Orientation:"), orientation);
    form->addRow(tr("Cop&ies:"), copies_);
    if (printing)
        addPages(*form);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    if (printing)
        buttons->button(QDialogButtonBox::Ok)->setText(tr("Print"));
    form->addRow(buttons);
    // The current paper's key is passed so a paper the new printer also takes stays chosen.
    connect(printer_, &QComboBox::currentTextChanged, this,
            [this] { fillPapers(paper_->currentData().toString()); });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void PrinterDialog::addPages(QFormLayout& form) {
    collate_ = new QCheckBox(tr("C&ollate"));
    collate_->setObjectName(QStringLiteral("collate"));
    collate_->setChecked(current_.collated);
    auto* allPages = new QRadioButton(tr("All pa&ges"));
    allPages->setObjectName(QStringLiteral("allPages"));
    somePages_ = new QRadioButton(tr("Pages &from"));
    somePages_->setObjectName(QStringLiteral("somePages"));
    auto* choices = new QButtonGroup(this);
    choices->addButton(allPages);
    choices->addButton(somePages_);
    // Either bound set means a range: first 3 and last 0 opens on pages 3 to 3.
    const bool range = current_.firstPage > 0 || current_.lastPage > 0;
    (range ? somePages_ : allPages)->setChecked(true);
    firstPage_ = pageNumber("firstPage", current_.firstPage);
    lastPage_ = pageNumber("lastPage", std::max(current_.firstPage, current_.lastPage));
    auto* pages = new QHBoxLayout;
    pages->addWidget(allPages);
    pages->addWidget(somePages_);
    pages->addWidget(firstPage_);
    pages->addWidget(new QLabel(tr("to")));
    pages->addWidget(lastPage_);
    pages->addStretch();
    form.addRow(QString(), collate_);
    form.addRow(tr("Pages:"), pages);
    // Typing a page number means printing those pages.
    for (QSpinBox* page : {firstPage_, lastPage_})
        connect(page, &QSpinBox::valueChanged, somePages_, [this] { somePages_->setChecked(true); });
}

// Keeps the paper chosen where the printer takes it, else shows the printer's usual one.
void PrinterDialog::fillPapers(const QString& keep) {
    paper_->clear();
    for (const QPageSize& paper : catalogue_.papers(printer_->currentText()))
        paper_->addItem(paper.name(), paper.key());
    // A key the printer lacks gives -1, so the first paper, its default, is chosen.
    paper_->setCurrentIndex(std::max(0, paper_->findData(keep)));
}

PrintSettings PrinterDialog::choice() const {
    PrintSettings chosen = current_;
    chosen.printer = printer_->currentText();
    chosen.paper = paper_->currentData().toString();
    chosen.landscape = landscape_->isChecked();
    chosen.copies = copies_->value();
    if (collate_) {
        chosen.collated = collate_->isChecked();
        const bool range = somePages_->isChecked();
        chosen.firstPage = range ? firstPage_->value() : 0;
        // A last page below the first is raised to it: pages 5 to 2 print as 5 to 5.
        chosen.lastPage = range ? std::max(firstPage_->value(), lastPage_->value()) : 0;
    }
    return chosen;
}

} // namespace qr::reportrt
