/*
 * Tests the byte-wise password scramble, which is keyed by a decimal string. It covers the
 * wrapping arithmetic, round trips for arbitrary bytes, and how unusable keys are handled when
 * scrambling and unscrambling.
 */
#include "settings/PasswordScramble.h"
#include "util/funcMsgBox.h"

#include <gtest/gtest.h>

#include <sstream>

namespace qr {
namespace {

TEST(PasswordScramble, RaisesEachByteByTheKeyWrappingBy255) {
    EXPECT_EQ(ScrambleString("", "173"), "");
    // 'A' (65) + 173 = 238 and 'B' (66) + 173 = 239.
    EXPECT_EQ(ScrambleString("AB", "173"), "\xee\xef");
    // 'R' (82) + 173 = 255 stays; 'S' (83) + 173 = 256 wraps to 1, not 0.
    EXPECT_EQ(ScrambleString("RS", "173"), "\xff\x01");
    EXPECT_EQ(UnscrambleString("\xff\x01", "173"), "RS");
}

TEST(PasswordScramble, AnyUtf8PasswordSurvivesARoundTrip) {
    // The explicit length 4 keeps the leading NUL byte in the last password.
    const std::string passwords[] = {"Secret42!",
                                     "p\xc3\xa4ssw\xc3\xb6rd \xc3\x9f\xc3\xa9",
                                     "\xd0\xbf\xd0\xb0\xd1\x80\xd0\xbe\xd0\xbb\xd1\x8c",
                                     "\xe5\xaf\x86\xe7\xa2\xbc",
                                     "\xf0\x9f\x94\x91 key",
                                     std::string("\0\x7f ~", 4)};
    for (const char* key : {"100", "173", "254"})
        for (const std::string& password : passwords) {
            const std::string scrambled = ScrambleString(password, key);
            // The output has the same length as the input, always differs from it, and
            // unscrambling with the same key restores it, for keys 100, 173 and 254.
            EXPECT_EQ(scrambled.size(), password.size());
            EXPECT_NE(scrambled, password);
            EXPECT_EQ(UnscrambleString(scrambled, key), password) << key;
        }
}

TEST(PasswordScramble, UnusableKeysRaiseOrShowTheErrorNumber) {
    // A non-numeric key, or a key of 600, throws when there is something to scramble. An empty
    // password returns empty without the key being refused.
    EXPECT_THROW(ScrambleString("a", "abc"), std::exception);
    EXPECT_THROW(ScrambleString("a", "600"), std::exception);
    EXPECT_EQ(ScrambleString("", "600"), "");

    std::ostringstream shown;
    StreamMessagePresenter presenter(shown);
    installMessagePresenter(&presenter);
    // Unscrambling does not throw. It returns an empty string and shows an error number through
    // the installed presenter: 13 for the non-numeric key and 5 for 600.
    EXPECT_EQ(UnscrambleString("a", "17x"), "");
    EXPECT_EQ(UnscrambleString("a", "600"), "");
    // Reset so later code does not write to this local stream.
    installMessagePresenter(nullptr);
    EXPECT_EQ(shown.str(), "quillrun: 13\nquillrun: 5\n");
}

} // namespace
} // namespace qr
