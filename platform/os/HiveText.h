#pragma once

#include "os/Hive.h"

#include <string>
#include <string_view>
#include <variant>

namespace qr::os {

// Where and why a hive text could not be read.
struct HiveSyntaxError {
    int line = 0;
    std::string message;
};

// The hive file format (docs/settings.md): a first line "QuillrunHive 1", then "[key\path]" headers,
// each followed by its values, one a line: "name" = sz "text" | dword 42 | hex(type): 0a ff ...
std::variant<Hive, HiveSyntaxError> parseHive(std::string_view text);
std::string formatHive(const Hive& hive);

} // namespace qr::os
