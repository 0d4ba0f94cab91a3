/*
 * Builds a dialog for choosing an export format and a target file. The combo box holds each export
 * format with its code as item data; choice() returns that code and the typed file name. OK stays
 * disabled until the file name holds text other than whitespace.
 */
#include "reportrt/dialogs/ExportDialog.h"

#include "api/ExportFormats.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace qr::reportrt {

ExportDialog::ExportDialog(QWidget* parent)
    : QDialog(parent), formats_(new QComboBox), fileName_(new QLineEdit),
      buttons_(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel)) {
    setWindowTitle(tr("Export"));
    formats_->setObjectName(QStringLiteral("formats"));
    fileName_->setObjectName(QStringLiteral("fileName"));
    for (const runtime::ExportFormatInfo& format : runtime::exportFormats)
        formats_->addItem(
            QStringLiteral("%1 (%2)").arg(QLatin1String(format.name), QLatin1String(format.keyword)),
            runtime::code(format.type));
    auto* browse = new QPushButton(tr("Browse..."));
    browse->setObjectName(QStringLiteral("browse"));
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(fileName_);
    fileRow->addWidget(browse);
    auto* form = new QFormLayout(this);
    form->addRow(tr("&Format:"), formats_);
    // A row of a layout gets no buddy of its own, and "Format" has the F.
    auto* fileLabel = new QLabel(tr("F&ile:"));
    fileLabel->setBuddy(fileName_);
    form->addRow(fileLabel, fileRow);
    form->addRow(buttons_);
    connect(browse, &QPushButton::clicked, this, &ExportDialog::browse);
    // updateOk runs on every edit, including the text set by browse, and runs once at the end so
    // OK starts disabled for an empty name.
    connect(fileName_, &QLineEdit::textChanged, this, &ExportDialog::updateOk);
    connect(buttons_, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
    updateOk();
}

ExportChoice ExportDialog::choice() const {
    // currentData is the format code stored by addItem; the file name is returned untrimmed.
    return {formats_->currentData().toInt(), fileName_->text()};
}

void ExportDialog::browse() {
    const QString file = QFileDialog::getSaveFileName(this, tr("Export to"), fileName_->text());
    // A cancelled save dialog returns an empty name, which leaves the typed file as it is.
    if (!file.isEmpty())
        fileName_->setText(file);
}

void ExportDialog::updateOk() {
    buttons_->button(QDialogButtonBox::Ok)->setEnabled(!fileName_->text().trimmed().isEmpty());
}

} // namespace qr::reportrt
