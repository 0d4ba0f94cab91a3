#pragma once

#include "reportrt/common/RuntimeDialogs.h"

namespace qr::reportrt {

// The printing system. Failures are thrown as qr::Error: 20561 when there is no default printer,
// 20562 for a printer that does not exist, 20563 when the printer refuses the job.
class PrintQueue {
  public:
    virtual ~PrintQueue() = default;
    virtual QString defaultPrinter() = 0;
    virtual bool hasPrinter(const QString& name) = 0;
    // Sends a PDF document to a named printer.
    virtual void submit(const QString& pdfPath, const QString& title, const PrintSettings& settings) = 0;
};

// The CUPS scheduler of this machine.
std::unique_ptr<PrintQueue> createCupsPrintQueue();

} // namespace qr::reportrt
