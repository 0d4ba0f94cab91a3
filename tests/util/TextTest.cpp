#include "util/Text.h"

#include <gtest/gtest.h>

namespace qr {
namespace {

TEST(Text, CaseAndTrimTouchOnlyAsciiLettersAndSpaces) {
    EXPECT_EQ(toUpperAscii("Export é-z"), "EXPORT é-Z");
    EXPECT_EQ(toLowerAscii("-RN /B"), "-rn /b");
    EXPECT_EQ(trimSpaces("  a b \t "), "a b \t");
    EXPECT_EQ(trimSpaces("    "), "");
}

TEST(Text, PrintableTextEscapesControlsAndBrokenUtf8) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"plain", "plain"},
        {"a\nb\r\tc", "a\\nb\\r\\tc"},
        {std::string("nul\0x", 5), "nul\\x00x"},
        {"esc\x1b[2J", "esc\\x1b[2J"},
        {"Tromsø", "Tromsø"},
        {"bad\xff\xc3", "bad\\xff\\xc3"},
    };
    for (const auto& [input, expected] : cases)
        EXPECT_EQ(printableText(input), expected);
}

} // namespace
} // namespace qr
