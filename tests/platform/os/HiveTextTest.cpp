/*
 * Checks the text form of a hive of keys and values. formatHive writes it and parseHive reads it
 * back. The cases check that every type and byte survives the round trip, that key and value names
 * match without regard to case, that a very large hive keeps its order, and that bad key paths and
 * malformed files are refused with a line number and a reason.
 */
#include "os/HiveText.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <map>

namespace qr::os {
namespace {

using registry::Value;

// Builds a REG_SZ value whose data is the text plus one NUL byte. Only this terminated form is
// written as sz "..."; a REG_SZ without its NUL falls back to hex(1), as the first case expects.
Value sz(const std::string& text) {
    return {registry::REG_SZ, text + '\0'};
}

// Gives the parsed hive, or an empty Hive after a non-fatal failure that names the reported line
// and message. The case then goes on, and later assertions show what is missing.
Hive parsedOrFail(std::string_view text) {
    auto result = parseHive(text);
    if (auto* error = std::get_if<HiveSyntaxError>(&result))
        ADD_FAILURE() << "line " << error->line << ": " << error->message;
    // get_if guards the get, so a failed parse never throws bad_variant_access.
    return std::get_if<Hive>(&result) ? std::get<Hive>(result) : Hive{};
}

TEST(HiveText, KeepsEveryValueTypeAndByteThroughSaveAndRead) {
    // The length argument keeps all five bytes, including the embedded NUL that would otherwise
    // end the string.
    const std::string bytes("a\0b\xff\x01", 5);
    Hive hive;
    HiveKey& key = hive.key("Software\\Orvane Tools\\Quillrun STD");
    key.setValue("DefaultReportLocation", sz("/home/ann/reports"));
    key.setValue("Quoted", sz("say \"hi\" \\ tab\t caf\xc3\xa9 \xe6\x97\xa5"));
    // These values reach each form the formatter has: a string without its terminator, an empty
    // string, a four-byte dword, a one-byte dword, raw binary, and bytes that are not valid UTF-8.
    key.setValue("NoTerminator", {registry::REG_SZ, "abc"});
    key.setValue("Empty", {registry::REG_SZ, ""});
    key.setValue("Count", {registry::REG_DWORD, std::string("\xff\xff\xff\xff", 4)});
    key.setValue("ShortNumber", {registry::REG_DWORD, "\x01"});
    key.setValue("Blob", {registry::REG_BINARY, bytes});
    key.setValue("Broken UTF-8", sz("\xc3(\xed\xa0\x80"));

    const std::string text = formatHive(hive);
    // In the expected text, quotes and backslashes are escaped, a tab becomes \x09 and multibyte
    // text stays raw. Data that does not fit its type is written as hex(type) and its bytes, e.g.
    // the one byte 01 as REG_DWORD gives hex(4): 01. Four ff bytes as a dword read as the unsigned
    // 4294967295.
    EXPECT_NE(text.find("[Software\\Orvane Tools\\Quillrun STD]\n"
                        "\"DefaultReportLocation\" = sz \"/home/ann/reports\"\n"
                        "\"Quoted\" = sz \"say \\\"hi\\\" \\\\ tab\\x09 caf\xc3\xa9 \xe6\x97\xa5\"\n"
                        "\"NoTerminator\" = hex(1): 61 62 63\n"
                        "\"Empty\" = hex(1):\n"
                        "\"Count\" = dword 4294967295\n"
                        "\"ShortNumber\" = hex(4): 01\n"
                        "\"Blob\" = hex(3): 61 00 62 ff 01\n"
                        "\"Broken UTF-8\" = sz \"\\xc3(\\xed\\xa0\\x80\"\n"),
              std::string::npos)
        << text;

    const Hive read = parsedOrFail(text);
    // There are three keys because each ancestor of the three-level path is a key of its own. The
    // outermost, "Software", comes first.
    ASSERT_EQ(read.keys().size(), 3U);
    EXPECT_EQ(read.keys()[0].path(), "Software");
    const HiveKey* readKey = read.findKey("software\\ORVANE TOOLS\\quillrun std");
    ASSERT_NE(readKey, nullptr);
    // Values are compared in order, so the round trip keeps order as well as name, type and data.
    ASSERT_EQ(readKey->values().size(), key.values().size());
    for (std::size_t i = 0; i < key.values().size(); ++i) {
        EXPECT_EQ(readKey->values()[i].name, key.values()[i].name);
        EXPECT_EQ(readKey->values()[i].value, key.values()[i].value) << key.values()[i].name;
    }
}

TEST(HiveText, ReadsHandWrittenFilesWithCommentsBlanksAndCrLf) {
    // The input has a comment line, a blank line, CRLF endings, spaces around headers and values,
    // and no spaces around "=". Each must be accepted.
    const Hive hive =
        parsedOrFail("QuillrunHive 1\r\n; my settings\r\n\r\n  [Software\\A]  \r\n"
                     "  \"x\"=sz\"1\"  \r\n\"Y\" = dword 7\r\n[software]\r\n\"z\" = sz \"\"\r\n");
    const HiveKey* key = hive.findKey("SOFTWARE\\a");
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->findValue("X")->value, sz("1"));
    // dword 7 is stored as four little-endian bytes.
    EXPECT_EQ(key->findValue("y")->value, (Value{registry::REG_DWORD, std::string("\x07\0\0\0", 4)}));
    // A parent may get its header after its child.
    EXPECT_EQ(hive.findKey("Software")->findValue("Z")->value, sz(""));
}

TEST(HiveText, NamesCompareWithoutCaseAndKeepTheirFirstSpelling) {
    Hive hive;
    HiveKey& key = hive.key("Software\\Quillrun");
    // setValue reports whether it changed anything. A new spelling with new data counts as a
    // change, the same data again does not, and the first spelling of the name is kept.
    EXPECT_TRUE(key.setValue("DefaultUserID", {registry::REG_SZ, "a"}));
    EXPECT_TRUE(key.setValue("DEFAULTUSERID", {registry::REG_SZ, "b"}));
    EXPECT_FALSE(key.setValue("defaultuserid", {registry::REG_SZ, "b"}));
    ASSERT_EQ(key.values().size(), 1U);
    EXPECT_EQ(key.values()[0].name, "DefaultUserID");
    // ensureKey reports false for a key that already exists under any casing.
    EXPECT_FALSE(hive.ensureKey("SOFTWARE\\QUILLRUN"));
    // Case folding covers letters beyond ASCII.
    EXPECT_TRUE(sameName("Ärger", "äRGER"));
}

// Each name is found through an index, so a large hive reads and saves in one pass.
TEST(HiveText, AHundredThousandValuesKeepTheirNamesAndOrder) {
    Hive hive;
    HiveKey& settings = hive.key("Software\\Settings");
    // This builds 50000 values in one key, then 1000 further keys of 50 values each.
    for (int i = 0; i < 50000; ++i)
        settings.setValue("Value " + std::to_string(i), sz(std::to_string(i)));
    for (int k = 0; k < 1000; ++k)
        for (int i = 0; i < 50; ++i)
            hive.key("Software\\Key " + std::to_string(k)).setValue("v" + std::to_string(i), sz("x"));

    const std::string text = formatHive(hive);
    const Hive read = parsedOrFail(text);
    // Formatting what was read gives back the same text byte for byte, so key and value order
    // survive both directions.
    EXPECT_EQ(formatHive(read), text);
    // 1002 keys: "Software", "Software\Settings" and the 1000 "Software\Key k" keys.
    ASSERT_EQ(read.keys().size(), 1002U);
    const HiveKey* key = read.findKey("SOFTWARE\\settings");
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->values().size(), 50000U);
    EXPECT_EQ(key->values()[49999].name, "Value 49999");
    EXPECT_EQ(key->findValue("VALUE 31415")->value, sz("31415"));
    EXPECT_EQ(read.findKey("software\\KEY 999")->findValue("V49")->value, sz("x"));

    // A header that repeats an existing key in another case is a duplicate. It is refused, never
    // merged.
    const auto duplicate = parseHive(text + "[software\\key 500]\n");
    ASSERT_TRUE(std::holds_alternative<HiveSyntaxError>(duplicate));
    EXPECT_NE(std::get<HiveSyntaxError>(duplicate).message.find("appears twice"), std::string::npos);
}

TEST(HiveText, KeyPathsAreNamesSeparatedBySingleBackslashes) {
    EXPECT_TRUE(validKeyPath("Software\\Orvane Tools\\Quillrun STD"));
    // Refused paths: an empty path, a leading or trailing backslash, a doubled backslash (an empty
    // name between them) and a line break.
    for (const char* bad : {"", "\\Software", "Software\\", "Software\\\\Quillrun", "Soft\nware"})
        EXPECT_FALSE(validKeyPath(bad)) << bad;
}

// Each malformed file is rejected at the given line with a reason containing the given text.
TEST(HiveText, RejectsMalformedFilesWithLineAndReason) {
    // Each file name in the malformed folder maps to the 1-based line of its error and a fragment
    // of the message.
    const std::map<QString, std::pair<int, std::string>> expected = {
        {"bad-escape.hive", {3, "unknown escape"}},
        {"bad-hex-byte.hive", {3, "hex bytes are two hex digits"}},
        {"duplicate-key.hive", {3, "key [SOFTWARE] appears twice"}},
        {"duplicate-value.hive", {4, "value \"NAME\" appears twice"}},
        {"dword-too-large.hive", {3, "dword needs a whole number"}},
        {"empty-key-name.hive", {2, "key path must be names"}},
        {"missing-equals.hive", {3, "expected \"=\""}},
        {"newer-version.hive", {1, "not a Quillrun hive"}},
        {"no-first-line.hive", {1, "not a Quillrun hive"}},
        {"text-after-value.hive", {3, "unexpected text after the value"}},
        {"unclosed-header.hive", {2, "without its closing \"]\""}},
        {"unknown-type.hive", {3, "unknown value type \"text\""}},
        {"unterminated-text.hive", {3, "without its closing quote"}},
        {"value-outside-key.hive", {2, "value outside a key"}},
    };
    const QDir folder(QStringLiteral(QUILLRUN_SOURCE_DIR "/tests/platform/os/malformed"));
    // The number of .hive files must equal the number of entries, so a file with no expectation
    // makes the case fail.
    EXPECT_EQ(folder.entryList({"*.hive"}).size(), static_cast<qsizetype>(expected.size()));
    for (const auto& [name, error] : expected) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        const auto result = parseHive(file.readAll().toStdString());
        const auto* found = std::get_if<HiveSyntaxError>(&result);
        ASSERT_NE(found, nullptr) << name.toStdString();
        EXPECT_EQ(found->line, error.first) << name.toStdString();
        EXPECT_NE(found->message.find(error.second), std::string::npos)
            << name.toStdString() << ": " << found->message;
    }
}

} // namespace
} // namespace qr::os
