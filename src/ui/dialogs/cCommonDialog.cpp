/*
 * Runs a Qt file dialog set up from cCommonDialog's public fields, in open or save mode, and on
 * acceptance writes the chosen path back into FileName and, when SaveLastDir is set, its folder
 * into StartDirectory.
 */
#include "ui/dialogs/cCommonDialog.h"

#include "ui/dialogs/FileFilters.h"

#include <QApplication>
#include <QFileDialog>

namespace qr {

bool cCommonDialog::ShowSave() {
    return show(true);
}

bool cCommonDialog::ShowOpen() {
    return show(false);
}

bool cCommonDialog::show(bool saving) {
    QFileDialog dialog(QApplication::activeWindow(), QString::fromStdString(Title),
                       QString::fromStdString(StartDirectory));
    dialog.setAcceptMode(saving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(saving ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // When nameFiltersOf yields an empty list, no name filters are set and the dialog keeps its
    // own.
    const QStringList filters = nameFiltersOf(BuildFilterString(Filter, CustomFilter));
    if (!filters.isEmpty())
        dialog.setNameFilters(filters);
    // Cancelling, or accepting with no file selected, returns false before any field is touched.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    FileName = dialog.selectedFiles().constFirst().toStdString();
    if (SaveLastDir)
        StartDirectory = FolderOfPath(FileName);
    return true;
}

} // namespace qr
