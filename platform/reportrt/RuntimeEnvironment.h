#pragma once

#include "reportrt/common/RuntimeDialogs.h"
#include "reportrt/printing/PrintQueue.h"

#include <memory>

namespace qr::reportrt {

// What the runtime uses from the world around it; shared by a report and its subreports.
struct RuntimeEnvironment {
    std::shared_ptr<RuntimeDialogs> dialogs; // none in the batch mode
    std::shared_ptr<PrintQueue> printQueue;
};

} // namespace qr::reportrt
