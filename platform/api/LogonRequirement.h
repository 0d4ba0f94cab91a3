#pragma once

namespace qr::runtime {

// What a table's source asks of a logon before it gives records.
enum class LogonRequirement {
    None,                         // it opens as the report stores it
    DatabasePassword,             // a file database's own password
    Workgroup,                    // a user of the file database's workgroup
    DatabasePasswordAndWorkgroup, // both
    ServerLogin,                  // the server refused to open without a user and password
};

// A table may also offer this: it finds the requirement by opening the source without a logon.
// Callers ask for it with dynamic_cast and know nothing of a table without it.
class LogonRequirementProbe {
  public:
    virtual ~LogonRequirementProbe() = default;
    // Throws qr::Error 20599 when the source cannot be found or reached at all.
    virtual LogonRequirement logOnRequirement() = 0;
};

} // namespace qr::runtime
