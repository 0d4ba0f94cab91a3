#pragma once

#include "reportrt/common/RuntimeDialogs.h"
#include "reportrt/definition/ParameterPrompt.h"
#include "reportrt/dialogs/PrinterCatalogue.h"
#include "reportrt/dialogs/PrinterDialog.h"

#include <functional>

class QWidget;

namespace qr::reportrt {

// The runtime's dialogs as Qt widgets, for the interactive mode.
class QtRuntimeDialogs : public RuntimeDialogs, public ParameterPrompt {
  public:
    explicit QtRuntimeDialogs(QWidget* parent = nullptr,
                              std::function<PrinterCatalogue()> printers = systemPrinters)
        : parent_(parent), printers_(std::move(printers)) {}

    std::optional<ExportChoice> chooseExport() override;
    std::optional<PrintSettings> choosePrint(const PrintSettings& proposal) override;
    std::optional<PrintSettings> choosePrinterSetup(const PrintSettings& current) override;
    std::unique_ptr<ProgressReport> startProgress(const QString& title) override;
    std::optional<ParameterValues> askParameters(const QList<ParameterDef>& parameters,
                                                 const ParameterValues& proposal) override;

  private:
    // The printers to offer; with none, a box that says so under this title, and nothing.
    std::optional<PrinterCatalogue> printersFor(const QString& title);
    std::optional<PrintSettings> choose(PrinterDialog::Purpose purpose, const QString& title,
                                        const PrintSettings& current);

    QWidget* parent_;
    std::function<PrinterCatalogue()> printers_;
};

} // namespace qr::reportrt
