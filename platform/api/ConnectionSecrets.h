#pragma once

#include <string>
#include <string_view>

namespace qr {

namespace detail {

inline bool isSecretKey(std::string_view key) {
    std::string upper;
    for (char c : key)
        upper.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
    return upper.find("PWD") != std::string::npos || upper.find("PASSWORD") != std::string::npos ||
           upper.find("SECRET") != std::string::npos || upper.find("TOKEN") != std::string::npos;
}

// End of an attribute value that starts at `from`: a braced value runs to its closing "}" ("}}" is
// an escaped brace), any other value to the next ";".
inline std::size_t valueEnd(std::string_view text, std::size_t from) {
    if (from < text.size() && text[from] == '{') {
        for (std::size_t i = from + 1; i < text.size(); ++i) {
            if (text[i] != '}')
                continue;
            if (i + 1 < text.size() && text[i + 1] == '}') {
                ++i;
                continue;
            }
            return i + 1;
        }
        return text.size();
    }
    const auto semicolon = text.find(';', from);
    return semicolon == std::string_view::npos ? text.size() : semicolon;
}

} // namespace detail

// The connection string with the value of every password-like attribute replaced by "***"; a data
// source name without attributes comes back unchanged.
inline std::string maskConnectionSecrets(std::string_view connectString) {
    std::string masked;
    std::size_t pos = 0;
    while (pos < connectString.size()) {
        const auto equals = connectString.find('=', pos);
        const auto semicolon = connectString.find(';', pos);
        if (equals == std::string_view::npos || (semicolon != std::string_view::npos && semicolon < equals)) {
            const auto end = semicolon == std::string_view::npos ? connectString.size() : semicolon + 1;
            masked.append(connectString.substr(pos, end - pos));
            pos = end;
            continue;
        }
        const auto end = detail::valueEnd(connectString, equals + 1);
        const std::string_view key = connectString.substr(pos, equals - pos);
        masked.append(key).append("=");
        if (detail::isSecretKey(key))
            masked.append("***");
        else
            masked.append(connectString.substr(equals + 1, end - equals - 1));
        pos = end;
    }
    return masked;
}

} // namespace qr
