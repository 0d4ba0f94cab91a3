/*
 * Tests of the keyword tables that turn settings text into a security type and an export format.
 */
#include "engine/ExportFormats.h"
#include "engine/SecurityType.h"

#include <gtest/gtest.h>

namespace qr {
namespace {

// Matching ignores letter case but not spaces: padded, empty and unknown keywords all give
// security type 0.
TEST(SecurityKeywords, MapUpperCasedAndUntrimmed) {
    const std::vector<std::pair<std::string, SecurityType>> cases = {
        {"ACCESSDATABASEPASSWORD", 1},
        {"accessworkgroupsecurity", 2},
        {"AccessBothDatabaseWorkgroup", 3},
        {"odbc", 4},
        {"NTTRUSTED", 5},
        {"ODBC ", 0},
        {" odbc", 0},
        {"", 0},
        {"SQL", 0},
    };
    for (const auto& [keyword, type] : cases)
        EXPECT_EQ(securityTypeFromKeyword(keyword), type) << '"' << keyword << '"';
}

// Each of the twelve keywords finds its format code in any letter case; empty, dotted, padded and
// unknown names find nothing.
TEST(ExportFormats, KnowTheTwelveKeywordsInAnyCase) {
    const std::vector<std::pair<std::string, int>> cases = {
        {"pdf", 31}, {"XLS", 27},  {"XlsDataOnly", 30}, {"WORD", 14}, {"csv", 5},     {"TEXT", 8},
        {"RTF", 35}, {"HTML", 32}, {"xml", 36},         {"REC", 3},   {"CRYSTAL", 1}, {"tab", 6},
    };
    for (const auto& [keyword, code] : cases) {
        const auto format = findExportFormat(keyword);
        ASSERT_TRUE(format) << keyword;
        EXPECT_EQ(format->formatCode, code) << keyword;
    }
    for (const char* unknown : {"", ".pdf", "PDF ", "DOC"})
        EXPECT_FALSE(findExportFormat(unknown)) << unknown;
}

} // namespace
} // namespace qr
