#pragma once

#include <QPageSize>
#include <QStringList>

#include <functional>

namespace qr::reportrt {

// The printers the print and printer setup dialogs offer.
struct PrinterCatalogue {
    QStringList printers;
    QString defaultPrinter; // empty when the printing system names none
    // The papers a printer takes, the one it uses by default first.
    std::function<QList<QPageSize>(const QString& printer)> papers;
};

// The print queues of the printing system (CUPS).
PrinterCatalogue systemPrinters();

} // namespace qr::reportrt
