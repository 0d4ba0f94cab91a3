#include "engine/SecurityType.h"

#include "util/Text.h"

#include <utility>

namespace qr {

SecurityType securityTypeFromKeyword(std::string_view keyword) {
    static constexpr std::pair<std::string_view, SecurityType> keywords[] = {
        {"ACCESSDATABASEPASSWORD", security::AccessDatabasePassword},
        {"ACCESSWORKGROUPSECURITY", security::AccessWorkgroup},
        {"ACCESSBOTHDATABASEWORKGROUP", security::AccessDatabaseAndWorkgroup},
        {"ODBC", security::OdbcConnection},
        {"NTTRUSTED", security::IntegratedSecurity},
    };
    const std::string upper = toUpperAscii(keyword);
    for (const auto& [word, type] : keywords)
        if (upper == word)
            return type;
    return security::NoSecurity;
}

} // namespace qr
