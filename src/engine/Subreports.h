#pragma once

#include <functional>
#include <string>

namespace qr {

namespace runtime {
class Report;
}

// Calls `visit` with the name of each subreport object, section by section in the report's order
// (a subreport placed twice is visited twice), until it returns false.
void forEachSubreport(runtime::Report& report, const std::function<bool(const std::string& name)>& visit);

} // namespace qr
