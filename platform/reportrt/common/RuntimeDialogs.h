#pragma once

#include <QString>

#include <memory>
#include <optional>

namespace qr::reportrt {

// What a print run uses; page numbers count from 1, 0 meaning the first or the last page.
struct PrintSettings {
    QString printer; // empty for the default printer
    int copies = 1;
    bool collated = true;
    int firstPage = 0;
    int lastPage = 0;
    QString paper; // the printer's own name of the paper; empty for the paper it uses by default
    bool landscape = false;
};

struct ExportChoice {
    int formatType = 0;
    QString fileName;
};

// Reports how far a long run has got. update() returns false once the user has cancelled.
class ProgressReport {
  public:
    virtual ~ProgressReport() = default;
    virtual bool update(qlonglong records) = 0;
};

// The runtime's own dialogs, shown in the interactive mode. Each returns nothing when the user
// cancels; the runtime raises 20545 for that.
class RuntimeDialogs {
  public:
    virtual ~RuntimeDialogs() = default;
    virtual std::optional<ExportChoice> chooseExport() = 0;
    virtual std::optional<PrintSettings> choosePrint(const PrintSettings& proposal) = 0;
    // Printer setup: the printer, paper, orientation and copies that later prints start from.
    virtual std::optional<PrintSettings> choosePrinterSetup(const PrintSettings& current) = 0;
    virtual std::unique_ptr<ProgressReport> startProgress(const QString& title) = 0;
};

} // namespace qr::reportrt
