#pragma once

#include "api/ConnectionSecrets.h"

#include <ostream>
#include <string>
#include <string_view>

namespace qr {

namespace runtime {
class Table;
}

// Development aid: the connection values of a table around its logon. Debug builds write it to
// standard error; release builds write nothing. Password attributes never reach it.
class ConnectionTrace {
  public:
    // A trace that writes nowhere.
    ConnectionTrace() = default;
    explicit ConnectionTrace(std::ostream& out) : out_(&out) {}

    // The trace this build writes: to standard error in Debug builds, nowhere otherwise.
    static ConnectionTrace forThisBuild();

    bool enabled() const { return out_ != nullptr; }
    void write(std::string_view phase, runtime::Table& table, int runtimeVersion);

  private:
    std::ostream* out_ = nullptr;
};

} // namespace qr
