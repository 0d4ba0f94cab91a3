/*
 * Tests of "{Table.field}" patterns and the file names built from them for split output. They
 * check which references a pattern finds and how it fills them, how values become file-name-safe
 * and single mail addresses, and that BurstFileNames refuses patterns or values that cannot give
 * each key its own file.
 */
#include "api/Error.h"
#include "engine/BurstFileNames.h"
#include "engine/FieldPattern.h"

#include <gtest/gtest.h>

#include <map>

namespace qr {
namespace {

TEST(FieldPattern, FindsReferencesAndFillsThem) {
    struct Case {
        std::string text;
        std::vector<std::string> fields;
        std::string filled;
    };
    // Only braces around a dotted name without spaces count; a repeated reference is listed once
    // but filled at every place.
    const std::vector<Case> cases = {
        {"out/statement-{Customers.id}.pdf", {"Customers.id"}, "out/statement-<Customers.id>.pdf"},
        {"{A.b}-{C.d}-{A.b}", {"A.b", "C.d"}, "<A.b>-<C.d>-<A.b>"},
        {"plain {brace} {no dot} {A.b c}", {}, "plain {brace} {no dot} {A.b c}"},
        {"", {}, ""},
    };
    for (const Case& c : cases) {
        const FieldPattern pattern(c.text);
        EXPECT_EQ(pattern.fields(), c.fields) << c.text;
        EXPECT_EQ(pattern.fill([](const std::string& field) { return "<" + field + ">"; }), c.filled)
            << c.text;
    }
}

TEST(FieldPattern, MakesValuesSafeAsNamesAndAddresses) {
    // Path separators and control bytes, DEL included, each become "_" while dots stay.
    EXPECT_EQ(fileNameSafe("../a/b\n\x7f"), ".._a_b__");
    // Only one bare address passes: comma or semicolon lists, an embedded header line, a space and
    // empty text all report a problem.
    const std::map<std::string, bool> addresses = {
        {"ann@example.org", true},        {"ann@example.org, bob@example.org", false},
        {"ann@example.org;bob@x", false}, {"ann@example.org\r\nBcc: eve@x", false},
        {"ann @example.org", false},      {"", false},
    };
    for (const auto& [address, single] : addresses)
        EXPECT_EQ(singleAddressProblem(address).empty(), single) << address;
}

TEST(BurstFileNames, RefusesPatternsThatCannotNameEachKey) {
    EXPECT_EQ(BurstFileNames("out/{A.id}.pdf").problem(), "");
    EXPECT_EQ(BurstFileNames("{A.id}").problem(), "");
    // Without a field reference, or with one only in a folder, every key would get the same file.
    EXPECT_NE(BurstFileNames("out/all.pdf").problem(), "");
    EXPECT_NE(BurstFileNames("out/{A.region}/x.pdf").problem(), "");
}

TEST(BurstFileNames, NeverGivesTwoKeysOneFile) {
    // "/" becomes "_", so key 2's "a_b" would reuse key 1's file and throws; ".." and empty names
    // throw too, while "..x" is an ordinary name.
    BurstFileNames files("out/{A.name}");
    const auto named = [](std::string name) { return [name](const std::string&) { return name; }; };
    EXPECT_EQ(files.fileFor("1", named("a/b")), "out/a_b");
    EXPECT_THROW(files.fileFor("2", named("a_b")), Error);
    EXPECT_THROW(files.fileFor("3", named("..")), Error);
    EXPECT_THROW(files.fileFor("4", named("")), Error);
    EXPECT_EQ(files.fileFor("5", named("..x")), "out/..x");
}

} // namespace
} // namespace qr
