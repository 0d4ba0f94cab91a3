/*
 * Sends print jobs to CUPS. defaultPrinter and hasPrinter each look up one destination on the
 * default connection with cupsGetNamedDest, and free it before they return. submit first checks
 * that the named printer exists, then turns the print settings into a CUPS option list. It sends
 * the PDF in a single cupsPrintFile2 call and frees the options. Failures raise the report errors,
 * with the CUPS error text added where CUPS gave one. The class sits in an anonymous namespace, so
 * createCupsPrintQueue is the only way to get one.
 */
#include "reportrt/printing/PrintQueue.h"

#include "api/Error.h"
#include "api/ReportErrors.h"
#include "reportrt/common/RuntimeSource.h"

#include <cups/cups.h>

namespace qr::reportrt {

namespace {

// Message from the last CUPS call that failed, turned from UTF-8 into a QString.
QString lastCupsError() {
    return QString::fromUtf8(cupsLastErrorString());
}

class CupsPrintQueue : public PrintQueue {
  public:
    QString defaultPrinter() override {
        // A null name asks for the default destination; null comes back when none is set or the
        // lookup fails.
        cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr);
        if (!dest)
            raise(runtime::errors::NoDefaultPrinter,
                  QStringLiteral("no default printer is set (%1); choose one with lpadmin -d or lpoptions -d")
                      .arg(lastCupsError()));
        // The name is copied out before cupsFreeDests, because dest->name points into the memory
        // being freed.
        const QString name = QString::fromUtf8(dest->name);
        cupsFreeDests(1, dest);
        return name;
    }

    bool hasPrinter(const QString& name) override {
        cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.toUtf8().constData(), nullptr);
        // Only whether the destination exists matters, so it is freed at once; for a null result
        // the count is 0 and nothing is freed.
        cupsFreeDests(dest ? 1 : 0, dest);
        return dest != nullptr;
    }

    void submit(const QString& pdfPath, const QString& title, const PrintSettings& settings) override {
        if (!hasPrinter(settings.printer))
            raise(runtime::errors::PrinterNotFound,
                  QStringLiteral("the printer \"%1\" does not exist").arg(settings.printer));
        cups_option_t* options = nullptr;
        int count = 0;
        // A copy count of zero or below is sent as 1.
        count = cupsAddOption("copies", QByteArray::number(std::max(1, settings.copies)).constData(), count,
                              &options);
        count = cupsAddOption("multiple-document-handling",
                              settings.collated ? "separate-documents-collated-copies"
                                                : "separate-documents-uncollated-copies",
                              count, &options);
        if (!settings.paper.isEmpty())
            count = cupsAddOption("media", settings.paper.toUtf8().constData(), count, &options);
        // Portrait is left to the printing system, which turns a landscape page to fit the paper.
        if (settings.landscape)
            count = cupsAddOption("orientation-requested", "4", count, &options);
        // The range is sent only when one end is set. A missing first page means 1 and a missing
        // last page leaves it open: first 3 and last 0 give "3-", first 0 and last 5 give "1-5".
        if (settings.firstPage > 0 || settings.lastPage > 0) {
            const QByteArray range = QByteArray::number(std::max(1, settings.firstPage)) + '-' +
                                     (settings.lastPage > 0 ? QByteArray::number(settings.lastPage) : "");
            count = cupsAddOption("page-ranges", range.constData(), count, &options);
        }
        const int job =
            cupsPrintFile2(CUPS_HTTP_DEFAULT, settings.printer.toUtf8().constData(),
                           pdfPath.toUtf8().constData(), title.toUtf8().constData(), count, options);
        // The options are freed before the result is checked, so the raise below cannot leak them.
        cupsFreeOptions(count, options);
        // CUPS returns job id 0 when it did not accept the job.
        if (job == 0)
            raise(runtime::errors::PrintRefused, QStringLiteral("the printer \"%1\" refused the job: %2")
                                                     .arg(settings.printer, lastCupsError()));
    }
};

} // namespace

std::unique_ptr<PrintQueue> createCupsPrintQueue() {
    return std::make_unique<CupsPrintQueue>();
}

} // namespace qr::reportrt
