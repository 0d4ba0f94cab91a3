/*
 * Fills a catalogue from Qt's printer information; each printer's papers are looked up only when
 * the papers function is called.
 */
#include "reportrt/dialogs/PrinterCatalogue.h"

#include <QPrinterInfo>

namespace qr::reportrt {

PrinterCatalogue systemPrinters() {
    return {QPrinterInfo::availablePrinterNames(), QPrinterInfo::defaultPrinterName(),
            [](const QString& name) {
                const QPrinterInfo printer = QPrinterInfo::printerInfo(name);
                QList<QPageSize> papers = printer.supportedPageSizes();
                const QPageSize usual = printer.defaultPageSize();
                if (usual.isValid()) {
                    // Drops every entry with the default's key and puts the default first, so it
                    // is listed once.
                    papers.removeIf([&](const QPageSize& paper) { return paper.key() == usual.key(); });
                    papers.prepend(usual);
                }
                return papers;
            }};
}

} // namespace qr::reportrt
