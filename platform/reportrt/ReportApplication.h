#pragma once

#include "api/ReportRuntime.h"
#include "reportrt/RuntimeEnvironment.h"

#include <memory>

namespace qr::reportrt {

// The report runtime's entry object. The interactive mode gives it the runtime's dialogs and
// parameter prompt; the batch mode gives none, and prints without asking. Reports print through CUPS.
std::unique_ptr<runtime::Application>
createReportApplication(std::shared_ptr<RuntimeDialogs> dialogs = nullptr,
                        std::shared_ptr<ParameterPrompt> parameterPrompt = nullptr);
// The same over the environment given.
std::unique_ptr<runtime::Application> createReportApplication(RuntimeEnvironment environment);

} // namespace qr::reportrt
