#include "reportrt/pdf/PdfSyntax.h"

#include <array>
#include <charconv>
#include <cmath>

namespace qr::reportrt::pdf {

void appendNumber(std::string& out, double value, int decimals) {
    std::array<char, 32> digits{};
    if (std::abs(value) < 0.005)
        value = 0;
    auto [end, error] = std::to_chars(digits.data(), digits.data() + digits.size(), value,
                                      std::chars_format::fixed, decimals);
    if (error != std::errc()) {
        out += '0';
        return;
    }
    char* last = end;
    if (decimals > 0) {
        while (last[-1] == '0')
            --last;
        if (last[-1] == '.')
            --last;
    }
    out.append(digits.data(), last);
}

void appendHex4(std::string& out, unsigned value) {
    static constexpr char Digits[] = "0123456789ABCDEF";
    out += Digits[(value >> 12) & 0xF];
    out += Digits[(value >> 8) & 0xF];
    out += Digits[(value >> 4) & 0xF];
    out += Digits[value & 0xF];
}

std::string textString(std::u16string_view text) {
    std::string out = "<FEFF";
    for (const char16_t unit : text)
        appendHex4(out, unit);
    out += '>';
    return out;
}

std::string name(std::string_view text) {
    std::string out;
    for (const char c : text)
        if (c > ' ' && c < 127 && std::string_view("()<>[]{}/%#").find(c) == std::string_view::npos)
            out += c;
    return out;
}

} // namespace qr::reportrt::pdf
