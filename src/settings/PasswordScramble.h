#pragma once

#include <string>

namespace qr {

// Obfuscates a stored password byte by byte: each byte is raised by the key, wrapping by 255. It
// hides a password from a glance, not from anyone who wants it; the hive file is owner-only for that.
// The key is decimal text. A key that is not a number raises error 13; one that moves a byte outside
// 0 to 255 raises error 5.
std::string ScrambleString(const std::string& text, const std::string& key);

// The reverse of ScrambleString. Shows the error number in a message box and gives the empty text
// when the key is unusable.
std::string UnscrambleString(const std::string& text, const std::string& key);

} // namespace qr
