#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace qr {

// How a report's tables log on to their databases.
using SecurityType = std::int16_t;

namespace security {
inline constexpr SecurityType NoSecurity = 0;
inline constexpr SecurityType AccessDatabasePassword = 1;
inline constexpr SecurityType AccessWorkgroup = 2;
inline constexpr SecurityType AccessDatabaseAndWorkgroup = 3;
inline constexpr SecurityType OdbcConnection = 4;
inline constexpr SecurityType IntegratedSecurity = 5;
} // namespace security

// The entries of every security list, description and code joined by "|".
inline constexpr std::array<std::string_view, 6> SecurityListTexts = {
    "No Security|0",         "Access DB Security|1",    "Access WG Security|2", "Access DB & WG Security|3",
    "SQL/ODBC Connection|4", "Use NT Authentication|5",
};

// The batch keyword's SecurityType; anything unknown (untrimmed, letter case ignored) gives 0.
SecurityType securityTypeFromKeyword(std::string_view keyword);
// The batch keyword that selects the type; empty for NoSecurity, which needs none.
std::string_view securityTypeKeyword(SecurityType type);

} // namespace qr
