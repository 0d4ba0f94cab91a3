/*
 * Checks the text helpers. Case changes and trimming touch only ASCII letters and spaces.
 * printableText escapes control bytes and bytes that are not valid UTF-8, and keeps valid
 * multibyte text. isValidUtf8 accepts only well-formed sequences.
 */
#include "util/Text.h"

#include <gtest/gtest.h>

namespace qr {
namespace {

TEST(Text, CaseAndTrimTouchOnlyAsciiLettersAndSpaces) {
    EXPECT_EQ(toUpperAscii("Export é-z"), "EXPORT é-Z");
    EXPECT_EQ(toLowerAscii("-RN /B"), "-rn /b");
    // Only spaces are trimmed, so the tab in the trailing run survives and stops the trim.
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

TEST(Text, Utf8IsValidOnlyInTheFormDecodersKeep) {
    const std::vector<std::pair<std::string, bool>> cases = {
        {"", true},
        {"out/Tromsø €.csv", true},
        {"\xf0\x9f\x93\x88", true},
        {"out\xff.csv", false},
        {"\xc3", false},
        {"\xc0\xaf", false},         // an overlong "/"
        {"\xe0\x80\xaf", false},     // another one
        {"\xed\xa0\x80", false},     // a surrogate
        {"\xf4\x90\x80\x80", false}, // past U+10FFFF
    };
    for (const auto& [input, valid] : cases)
        EXPECT_EQ(isValidUtf8(input), valid) << printableText(input);
}

} // namespace
} // namespace qr
