#pragma once

#include <string>
#include <string_view>

namespace qr {

// Letter case of ASCII letters only: keywords are ASCII, and other bytes keep their meaning in UTF-8.
std::string toUpperAscii(std::string_view text);
std::string toLowerAscii(std::string_view text);

// Removes leading and trailing spaces (the space character only, as keyword checks expect).
std::string trimSpaces(std::string_view text);

} // namespace qr

namespace qr {

// The text with control characters and invalid UTF-8 bytes shown as escapes, safe for one line on
// a terminal.
std::string printableText(std::string_view text);

// Whether the bytes are well-formed UTF-8, as Qt and every other decoder reads them unchanged.
bool isValidUtf8(std::string_view text);

} // namespace qr
