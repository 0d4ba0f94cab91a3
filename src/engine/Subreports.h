#pragma once

#include <string>
#include <vector>

namespace qr {

namespace runtime {
class Report;
}

// The subreport objects' names, section by section in the report's order (a subreport placed twice
// is named twice).
std::vector<std::string> subreportNames(runtime::Report& report);

} // namespace qr
