#pragma once

#include <string>
#include <string_view>

// Pieces of PDF syntax shared by the page contents and the font objects.
namespace qr::reportrt::pdf {

// A number with at most `decimals` places and no trailing zeros, as PDF readers expect.
void appendNumber(std::string& out, double value, int decimals = 2);

// Four hexadecimal digits: a glyph code of a two-byte encoding, or a UTF-16 unit.
void appendHex4(std::string& out, unsigned value);

// A glyph code of a two-byte encoding as the two bytes of a literal string, half the size of its
// hexadecimal form; the bytes a reader would take for syntax or a line end are escaped. Inline, as
// every glyph of every page passes here.
inline void appendGlyphCode(std::string& out, unsigned code) {
    for (const char byte : {static_cast<char>(code >> 8), static_cast<char>(code)}) {
        if (byte == '(' || byte == ')' || byte == '\\' || byte == '\r') {
            out += '\\';
            out += byte == '\r' ? 'r' : byte;
        } else {
            out += byte;
        }
    }
}

// A text string for the document information: UTF-16 with its byte-order mark, in hexadecimal.
std::string textString(std::u16string_view text);

// A name with the characters PDF names cannot hold left out.
std::string name(std::string_view text);

} // namespace qr::reportrt::pdf
