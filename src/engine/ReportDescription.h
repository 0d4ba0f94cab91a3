#pragma once

#include <ostream>
#include <string>

namespace qr {

namespace runtime {
class Application;
}

// Writes what someone writing a command line needs to know of a report: its summary, its tables
// with their connection values (passwords masked), the -dc and switches each table's logon needs,
// its selection formula and its subreports. Logs nothing on and runs nothing. Throws qr::Error as a
// run would: at once for a report that cannot be opened; for a source that cannot be reached, once
// everything else has been written.
void describeReport(runtime::Application& application, const std::string& path, std::ostream& out);

} // namespace qr
