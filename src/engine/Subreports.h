#pragma once

#include <functional>
#include <memory>
#include <string>

namespace qr {

namespace runtime {
class Report;
}

// Calls `visit` with the name of each subreport object of the report itself, section by section in
// the report's order (a subreport placed twice is visited twice), until it returns false. True when
// every one was visited.
bool forEachSubreportName(runtime::Report& report, const std::function<bool(const std::string& name)>& visit);

// Opens the subreport of each subreport object and hands it to `visit`, then the subreports placed
// inside it, depth first in section order, until `visit` returns false. True when every one was visited.
bool openEachSubreport(runtime::Report& report,
                       const std::function<bool(const std::string& name,
                                                const std::shared_ptr<runtime::Report>& subreport)>& visit);

} // namespace qr
