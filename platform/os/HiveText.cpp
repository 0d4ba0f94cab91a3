/*
 * Converts hives to and from their text form. parseHive goes through the text one line at a time.
 * It checks the first line, skips blank and ";" lines, and makes each "[...]" header the current
 * key. Value lines are read through LineReader and valueSyntax, and the first error is returned
 * with its line number. formatHive writes that same layout, with quoted and formatValue choosing
 * the spelling of names and data.
 */
#include "os/HiveText.h"

#include <charconv>
#include <cstdint>
#include <cstring>
#include <unordered_set>

namespace qr::os {

namespace {

constexpr std::string_view FirstLine = "QuillrunHive 1";
constexpr std::string_view HexDigits = "0123456789abcdef";

// Length of the valid UTF-8 multi-byte sequence at `at`, or 0.
std::size_t utf8SequenceLength(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    std::size_t length = 0;
    std::uint32_t codePoint = 0;
    // 0xC0 and 0xC1 can only start overlong two-byte forms, so the two-byte range starts at 0xC2;
    // e.g. C3 A9 decodes to (0x03 << 6) | 0x29 = 0xE9, length 2.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        codePoint = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        codePoint = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        codePoint = lead & 0x07u;
    } else {
        return 0;
    }
    // A sequence cut short by the end of the text is invalid, so its lead byte gets escaped
    // instead.
    if (at + length > text.size())
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0u) != 0x80u)
            return 0;
        codePoint = (codePoint << 6) | (byte(at + i) & 0x3Fu);
    }
    // Only three- and four-byte forms need this test, since the lead range already rules out
    // overlong two-byte ones; E0 80 80 decodes to 0 < 0x800 and is refused, and ED A0 80 gives
    // surrogate 0xD800.
    const bool overlong = (length == 3 && codePoint < 0x800) || (length == 4 && codePoint < 0x10000);
    const bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
    return overlong || surrogate || codePoint > 0x10FFFF ? 0 : length;
}

void appendHexByte(std::string& out, unsigned char byte) {
    // High nibble first, so 0x0A becomes "0a".
    out += HexDigits[byte >> 4];
    out += HexDigits[byte & 0x0F];
}

// Printable text and valid UTF-8 stay as they are, so the file reads like the values it holds.
std::string quoted(std::string_view bytes) {
    std::string out = "\"";
    for (std::size_t i = 0; i < bytes.size();) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        // Quote and backslash are escaped so quotedText can find the closing quote.
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else if (const std::size_t length = c >= 0x80 ? utf8SequenceLength(bytes, i) : 0) {
            out.append(bytes.substr(i, length));
            i += length;
            continue;
        } else {
            out += "\\x";
            appendHexByte(out, c);
        }
        ++i;
    }
    return out + "\"";
}

std::string formatValue(const registry::Value& value) {
    const std::string_view data = value.data;
    // The trailing NUL is dropped because valueSyntax appends it again; a REG_SZ without one is
    // written as hex so no byte is lost.
    if (value.type == registry::REG_SZ && !data.empty() && data.back() == '\0')
        return "sz " + quoted(data.substr(0, data.size() - 1));
    // Data is little-endian: bytes 2A 00 00 00 read from last to first give 42.
    if (value.type == registry::REG_DWORD && data.size() == 4) {
        std::uint32_t number = 0;
        for (int i = 3; i >= 0; --i)
            number = (number << 8) | static_cast<unsigned char>(data[static_cast<std::size_t>(i)]);
        return "dword " + std::to_string(number);
    }
    // Every other type or size becomes "hex(type):" plus each byte after a space, e.g. "hex(3): 0a
    // ff".
    std::string out = "hex(" + std::to_string(value.type) + "):";
    for (const char c : data) {
        out += ' ';
        appendHexByte(out, static_cast<unsigned char>(c));
    }
    return out;
}

int hexDigit(char c) {
    // Uppercase A-F are lowered first, since HexDigits holds lowercase only; anything else gives
    // -1.
    const auto at = HexDigits.find(static_cast<char>(c >= 'A' && c <= 'F' ? c - 'A' + 'a' : c));
    return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

// Reads one line's value syntax; the first failure ends the line with its reason.
class LineReader {
  public:
    // rest_ only views the line, so the line's text must outlive the reader.
    explicit LineReader(std::string_view line) : rest_(line) {}

    void skipBlanks() {
        while (!rest_.empty() && (rest_.front() == ' ' || rest_.front() == '\t'))
            rest_.remove_prefix(1);
    }
    bool atEnd() {
        skipBlanks();
        return rest_.empty();
    }
    bool take(std::string_view word) {
        skipBlanks();
        if (!rest_.starts_with(word))
            return false;
        rest_.remove_prefix(word.size());
        return true;
    }
    std::string_view word() {
        skipBlanks();
        std::size_t length = 0;
        // Stops at blank, quote, "(" or ":", so "hex(3):" yields "hex" and leaves "(3):".
        while (length < rest_.size() && std::strchr(" \t\"(:", rest_[length]) == nullptr)
            ++length;
        const std::string_view taken = rest_.substr(0, length);
        rest_.remove_prefix(length);
        return taken;
    }
    std::string quotedText(std::string& error) {
        skipBlanks();
        if (!take("\"")) {
            error = "expected a quoted text";
            return {};
        }
        std::string bytes;
        while (!rest_.empty() && rest_.front() != '"') {
            const char c = rest_.front();
            rest_.remove_prefix(1);
            if (c != '\\') {
                bytes += c;
                continue;
            }
            if (!rest_.empty() && (rest_.front() == '"' || rest_.front() == '\\')) {
                bytes += rest_.front();
                rest_.remove_prefix(1);
            } else if (rest_.size() >= 3 && rest_[0] == 'x' && hexDigit(rest_[1]) >= 0 &&
                       hexDigit(rest_[2]) >= 0) {
                bytes += static_cast<char>(hexDigit(rest_[1]) * 16 + hexDigit(rest_[2]));
                rest_.remove_prefix(3);
            } else {
                error = "unknown escape in a quoted text (use \\\\, \\\" or \\xHH)";
                return {};
            }
        }
        // The bytes read so far are still returned; callers go by error, not by the result.
        if (!take("\""))
            error = "quoted text without its closing quote";
        return bytes;
    }
    template <typename Number> bool number(Number& value) {
        skipBlanks();
        // A number too big for Number fails from_chars, so "4294967296" is refused for a dword.
        const auto [end, failure] = std::from_chars(rest_.data(), rest_.data() + rest_.size(), value);
        if (failure != std::errc{} || end == rest_.data())
            return false;
        rest_.remove_prefix(static_cast<std::size_t>(end - rest_.data()));
        return true;
    }
    bool hexByte(char& byte) {
        skipBlanks();
        if (rest_.size() < 2 || hexDigit(rest_[0]) < 0 || hexDigit(rest_[1]) < 0)
            return false;
        byte = static_cast<char>(hexDigit(rest_[0]) * 16 + hexDigit(rest_[1]));
        rest_.remove_prefix(2);
        return true;
    }

  private:
    std::string_view rest_;
};

std::string valueSyntax(LineReader& reader, registry::Value& value) {
    std::string error;
    const std::string_view type = reader.word();
    if (type == "sz") {
        // A quoting error stays in error and wins at the end; the NUL is appended because
        // formatValue writes sz only for data ending in one.
        value = {registry::REG_SZ, reader.quotedText(error)};
        value.data += '\0';
    } else if (type == "dword") {
        std::uint32_t number = 0;
        if (!reader.number(number))
            return "dword needs a whole number from 0 to 4294967295";
        value.type = registry::REG_DWORD;
        // Lowest byte first, the order formatValue reads back.
        for (int i = 0; i < 4; ++i)
            value.data += static_cast<char>((number >> (8 * i)) & 0xFFu);
    } else if (type == "hex") {
        // The type number sits in parentheses before the colon; zero bytes after it is accepted
        // and gives empty data.
        if (!reader.take("(") || !reader.number(value.type) || !reader.take(")") || !reader.take(":"))
            return "hex values are written hex(type): followed by bytes";
        char byte = 0;
        while (!reader.atEnd()) {
            if (!reader.hexByte(byte))
                return "hex bytes are two hex digits each, separated by blanks";
            value.data += byte;
        }
    } else {
        return "unknown value type \"" + std::string(type) + "\" (use sz, dword or hex(type):)";
    }
    // Trailing text is reported only when nothing failed before it.
    if (error.empty() && !reader.atEnd())
        error = "unexpected text after the value";
    return error;
}

} // namespace

std::variant<Hive, HiveSyntaxError> parseHive(std::string_view text) {
    Hive hive;
    HiveKey* current = nullptr;
    // A child's header brings in its parents, which may still get headers of their own.
    std::unordered_set<std::string> headed;
    int lineNumber = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        ++lineNumber;
        // Trailing CR, spaces and tabs are trimmed, so CRLF files parse and the "]" test sees the
        // real end.
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
            line.remove_suffix(1);

        if (lineNumber == 1) {
            if (line != FirstLine)
                return HiveSyntaxError{1, "not a Quillrun hive (the first line must be \"QuillrunHive 1\")"};
            continue;
        }
        LineReader reader(line);
        // Blank lines and lines whose first non-blank is ";" are skipped.
        if (reader.atEnd() || reader.take(";"))
            continue;
        if (reader.take("[")) {
            if (!line.ends_with(']'))
                return HiveSyntaxError{lineNumber, "key header without its closing \"]\""};
            // Takes the text after the first "[" and drops the final "]".
            const std::string_view inside = line.substr(line.find('[') + 1);
            const auto path = validKeyPath(inside.substr(0, inside.size() - 1));
            if (!path)
                return HiveSyntaxError{lineNumber, "key path must be names separated by single \"\\\""};
            // Repeats are found by foldedName of the path, not by the path as written.
            if (!headed.insert(foldedName(*path)).second)
                return HiveSyntaxError{lineNumber, "key [" + *path + "] appears twice"};
            current = &hive.key(*path);
            continue;
        }
        std::string error;
        const std::string name = reader.quotedText(error);
        // Each check runs only while error is empty, so the first failure is reported, and the
        // current check guards the dereference below.
        if (error.empty() && !current)
            error = "value outside a key (a \"[key\\path]\" line must come first)";
        if (error.empty() && current->findValue(name))
            error = "value \"" + name + "\" appears twice in its key";
        if (error.empty() && !reader.take("="))
            error = "expected \"=\" after the value name";
        registry::Value value;
        if (error.empty())
            error = valueSyntax(reader, value);
        if (!error.empty())
            return HiveSyntaxError{lineNumber, error};
        // Reached only when every check passed.
        current->setValue(name, value);
    }
    return hive;
}

std::string formatHive(const Hive& hive) {
    // The first line, then for each key a blank line, its header and one line per value.
    std::string text = std::string(FirstLine) + "\n";
    for (const HiveKey& key : hive.keys()) {
        text += "\n[" + key.path() + "]\n";
        for (const HiveValue& value : key.values())
            text += quoted(value.name) + " = " + formatValue(value.value) + "\n";
    }
    return text;
}

} // namespace qr::os
