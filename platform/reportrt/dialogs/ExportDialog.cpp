#include "reportrt/dialogs/ExportDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace qr::reportrt {

namespace {

struct FormatName {
    int formatType;
    const char* name;
};

constexpr FormatName formatNames[] = {
    {31, QT_TRANSLATE_NOOP("ExportDialog", "PDF document (PDF)")},
    {27, QT_TRANSLATE_NOOP("ExportDialog", "Spreadsheet, formatted (XLS)")},
    {30, QT_TRANSLATE_NOOP("ExportDialog", "Spreadsheet, data only (XLSDATAONLY)")},
    {14, QT_TRANSLATE_NOOP("ExportDialog", "Word-processor document (WORD)")},
    {5, QT_TRANSLATE_NOOP("ExportDialog", "Comma-separated values (CSV)")},
    {8, QT_TRANSLATE_NOOP("ExportDialog", "Plain text (TEXT)")},
    {35, QT_TRANSLATE_NOOP("ExportDialog", "Rich Text Format (RTF)")},
    {32, QT_TRANSLATE_NOOP("ExportDialog", "Web page (HTML)")},
    {36, QT_TRANSLATE_NOOP("ExportDialog", "XML document (XML)")},
    {3, QT_TRANSLATE_NOOP("ExportDialog", "Record layout (REC)")},
    {1, QT_TRANSLATE_NOOP("ExportDialog", "Report with saved data (CRYSTAL)")},
    {6, QT_TRANSLATE_NOOP("ExportDialog", "Tab-separated values (TAB)")},
};

} // namespace

ExportDialog::ExportDialog(QWidget* parent)
    : QDialog(parent), formats_(new QComboBox), fileName_(new QLineEdit),
      buttons_(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel)) {
    setWindowTitle(tr("Export"));
    formats_->setObjectName(QStringLiteral("formats"));
    fileName_->setObjectName(QStringLiteral("fileName"));
    for (const FormatName& format : formatNames)
        formats_->addItem(tr(format.name), format.formatType);
    auto* browse = new QPushButton(tr("Browse..."));
    browse->setObjectName(QStringLiteral("browse"));
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(fileName_);
    fileRow->addWidget(browse);
    auto* form = new QFormLayout(this);
    form->addRow(tr("&Format:"), formats_);
    form->addRow(tr("&File:"), fileRow);
    form->addRow(buttons_);
    connect(browse, &QPushButton::clicked, this, &ExportDialog::browse);
    connect(fileName_, &QLineEdit::textChanged, this, &ExportDialog::updateOk);
    connect(buttons_, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
    updateOk();
}

ExportChoice ExportDialog::choice() const {
    return {formats_->currentData().toInt(), fileName_->text()};
}

void ExportDialog::browse() {
    const QString file = QFileDialog::getSaveFileName(this, tr("Export to"), fileName_->text());
    if (!file.isEmpty())
        fileName_->setText(file);
}

void ExportDialog::updateOk() {
    buttons_->button(QDialogButtonBox::Ok)->setEnabled(!fileName_->text().trimmed().isEmpty());
}

} // namespace qr::reportrt
