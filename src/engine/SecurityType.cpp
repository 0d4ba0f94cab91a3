/*
 * Translates between batch security keywords and SecurityType codes in both directions using one
 * table; keywords are compared after upper-casing.
 */
#include "engine/SecurityType.h"

#include "util/Text.h"

#include <utility>

namespace qr {

namespace {
constexpr std::pair<std::string_view, SecurityType> keywords[] = {
    {"ACCESSDATABASEPASSWORD", security::AccessDatabasePassword},
    {"ACCESSWORKGROUPSECURITY", security::AccessWorkgroup},
    {"ACCESSBOTHDATABASEWORKGROUP", security::AccessDatabaseAndWorkgroup},
    {"ODBC", security::OdbcConnection},
    {"NTTRUSTED", security::IntegratedSecurity},
};
} // namespace

SecurityType securityTypeFromKeyword(std::string_view keyword) {
    const std::string upper = toUpperAscii(keyword);
    for (const auto& [word, type] : keywords)
        if (upper == word)
            return type;
    return security::NoSecurity;
}

std::string_view securityTypeKeyword(SecurityType type) {
    for (const auto& [word, keywordType] : keywords)
        if (keywordType == type)
            return word;
    return {};
}

} // namespace qr
