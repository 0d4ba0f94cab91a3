#pragma once

#include "reportrt/common/RuntimeDialogs.h"

class QWidget;

namespace qr::reportrt {

// The runtime's dialogs as Qt widgets, for the interactive mode.
class QtRuntimeDialogs : public RuntimeDialogs {
  public:
    explicit QtRuntimeDialogs(QWidget* parent = nullptr) : parent_(parent) {}

    std::optional<ExportChoice> chooseExport() override;
    std::optional<PrintSettings> choosePrint(const PrintSettings& proposal) override;
    std::optional<QString> choosePrinter(const QString& current) override;
    std::unique_ptr<ProgressReport> startProgress(const QString& title) override;

  private:
    QWidget* parent_;
};

} // namespace qr::reportrt
