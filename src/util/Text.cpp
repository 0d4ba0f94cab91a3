/*
 * ASCII case mapping, space trimming, UTF-8 validation and escaping of text for one-line display.
 * Case mapping shifts one 26-letter byte range, so UTF-8 bytes pass through unchanged. One
 * sequence checker, utf8SequenceLength, serves both isValidUtf8 and printableText, so a multi-byte
 * sequence the validator accepts is exactly one printableText copies unescaped.
 */
#include "util/Text.h"

#include <algorithm>

namespace qr {

namespace {
// Moves each byte in the 26-byte run starting at from onto the run starting at to: with 'a' and
// 'A', 'q' (offset 16) becomes 'Q'. Bytes above 0x7F fall outside both runs whether char is signed
// or not.
std::string mapAscii(std::string_view text, char from, char to) {
    std::string mapped(text);
    std::transform(mapped.begin(), mapped.end(), mapped.begin(), [from, to](char c) {
        return c >= from && c <= static_cast<char>(from + 25) ? static_cast<char>(c - from + to) : c;
    });
    return mapped;
}
} // namespace

std::string toUpperAscii(std::string_view text) {
    return mapAscii(text, 'a', 'A');
}
std::string toLowerAscii(std::string_view text) {
    return mapAscii(text, 'A', 'a');
}

// All-space or empty text gives an empty string; otherwise "  ab c " keeps positions 2 to 5,
// giving "ab c". Tabs are not trimmed.
std::string trimSpaces(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

} // namespace qr

namespace qr {

namespace {
// Length of the valid UTF-8 sequence at text[i], or 0. Overlong forms, surrogates and code points
// past U+10FFFF are not valid: decoders replace them, so a name holding them would change.
std::size_t utf8SequenceLength(std::string_view text, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[i + k]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80)
        return 1;
    // Continuation bytes and the leads C0, C1 and F5 to FF get length 0: C0 and C1 only begin
    // overlong forms, and F5 up lie past U+10FFFF.
    const std::size_t length = lead >= 0xF0 && lead <= 0xF4  ? 4
                               : lead >= 0xE0 && lead < 0xF0 ? 3
                               : lead >= 0xC2 && lead < 0xE0 ? 2
                                                             : 0;
    if (length == 0 || i + length > text.size())
        return 0;
    for (std::size_t k = 1; k < length; ++k)
        if ((byte(k) & 0xC0) != 0x80)
            return 0;
    // Checks the lead alone cannot make: E0 below A0 and F0 below 90 are overlong, ED above 9F
    // encodes a surrogate, F4 above 8F passes U+10FFFF.
    const unsigned char second = byte(1);
    if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F) ||
        (lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second > 0x8F))
        return 0;
    return length;
}
} // namespace

bool isValidUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = utf8SequenceLength(text, i);
        if (length == 0)
            return false;
        i += length;
    }
    return true;
}

// A control byte, or each byte of an invalid sequence, becomes two lowercase hex digits after
// "\x", so DEL becomes "\x7f"; newline, CR and tab get their short escapes.
std::string printableText(std::string_view text) {
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x7F) {
            out.push_back(static_cast<char>(c));
            ++i;
        } else if (const std::size_t length = c >= 0x80 ? utf8SequenceLength(text, i) : 0) {
            out.append(text.substr(i, length));
            i += length;
        } else {
            switch (c) {
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                out.append("\\x").append(1, hex[c >> 4]).append(1, hex[c & 15]);
            }
            ++i;
        }
    }
    return out;
}

} // namespace qr
