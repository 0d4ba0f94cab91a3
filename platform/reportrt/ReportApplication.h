#pragma once

#include "api/ReportRuntime.h"

#include <memory>

namespace qr::reportrt {

// The report runtime's entry object.
std::unique_ptr<runtime::Application> createReportApplication();

} // namespace qr::reportrt
