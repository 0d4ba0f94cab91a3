/*
 * Shows a modal folder picker and returns the chosen folder as a cleaned path.
 */
#include "ui/dialogs/BrowseForFolder.h"

#include <QFileDialog>

namespace qr {

std::string BrowseForFolder(QWidget* owner, const std::string& title) {
    QFileDialog dialog(owner, QString::fromStdString(title));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    // cleanPath drops the trailing separator, so "/srv/out/" becomes "/srv/out".
    return QDir::cleanPath(dialog.selectedFiles().constFirst()).toStdString();
}

} // namespace qr
