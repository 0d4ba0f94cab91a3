#include "reportrt/pdf/PdfSyntax.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string_view>

namespace qr::reportrt::pdf {

namespace {

// Every coordinate of every page passes here, and a precision-driven to_chars costs a general
// printf; scaled integers give the same digits at a fraction of the cost.
bool appendFixedPoint(std::string& out, double value, int decimals) {
    static constexpr std::array<double, 5> Scales{1, 10, 100, 1000, 10000};
    if (decimals < 0 || decimals >= static_cast<int>(Scales.size()) || !(std::abs(value) < 1e12))
        return false;
    long long scaled = std::llround(value * Scales[static_cast<std::size_t>(decimals)]);
    if (scaled < 0) {
        out += '-';
        scaled = -scaled;
    }
    std::array<char, 24> digits{};
    const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), scaled).ptr;
    std::string_view text(digits.data(), static_cast<std::size_t>(end - digits.data()));
    const auto whole = static_cast<std::ptrdiff_t>(text.size()) - decimals;
    out.append(whole > 0 ? text.substr(0, static_cast<std::size_t>(whole)) : "0");
    std::string_view fraction = whole > 0 ? text.substr(static_cast<std::size_t>(whole)) : text;
    while (!fraction.empty() && fraction.back() == '0')
        fraction.remove_suffix(1);
    if (!fraction.empty()) {
        out += '.';
        out.append(static_cast<std::size_t>(std::max<std::ptrdiff_t>(-whole, 0)), '0');
        out.append(fraction);
    }
    return true;
}

} // namespace

void appendNumber(std::string& out, double value, int decimals) {
    if (std::abs(value) < 0.005)
        value = 0;
    if (appendFixedPoint(out, value, decimals))
        return;
    std::array<char, 32> digits{};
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
    const char digits[] = {Digits[(value >> 12) & 0xF], Digits[(value >> 8) & 0xF],
                           Digits[(value >> 4) & 0xF], Digits[value & 0xF]};
    out.append(digits, sizeof digits);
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
