#pragma once

#include "reportrt/ReportParameters.h"
#include "reportrt/common/RuntimeDialogs.h"
#include "reportrt/definition/ParameterPrompt.h"
#include "reportrt/printing/PrintQueue.h"

#include <memory>

namespace qr::reportrt {

// What the runtime uses from the world around it; shared by a report and its subreports.
struct RuntimeEnvironment {
    std::shared_ptr<RuntimeDialogs> dialogs;          // none in the batch mode
    std::shared_ptr<ParameterPrompt> parameterPrompt; // none in the batch mode
    std::shared_ptr<PrintQueue> printQueue;
    // What the application's printer setup chose; every report opened through the application
    // prints with it unless the report has a printer setup of its own.
    std::shared_ptr<PrintSettings> printerSetup = std::make_shared<PrintSettings>();
    // The main report's parameter values; a report opened from its file makes its own.
    std::shared_ptr<ReportParameters> parameters;
};

// The runtime's dialogs; raises 20551 in the batch mode, which has none.
RuntimeDialogs& dialogsOf(const RuntimeEnvironment& environment, const QString& purpose);

} // namespace qr::reportrt
