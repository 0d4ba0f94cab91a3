/*
 * Formats numbers, hexadecimal digits, UTF-16 text strings and names for PDF syntax. appendNumber
 * tries a scaled-integer path first and falls back to to_chars for large magnitudes or more than
 * four decimals.
 */
#include "reportrt/pdf/PdfSyntax.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string_view>

namespace qr::reportrt::pdf {

namespace {

// Every coordinate of every page passes here, and a precision-driven to_chars costs a general
// printf; a scaled integer's digits, set right to left and appended at once, cost a fraction of it.
bool appendFixedPoint(std::string& out, double value, int decimals) {
    static constexpr std::array<double, 5> Scales{1, 10, 100, 1000, 10000};
    // Up to four decimals and magnitudes below 1e12, so the scaled value stays far inside a long
    // long; NaN fails this test too.
    if (decimals < 0 || decimals >= static_cast<int>(Scales.size()) || !(std::abs(value) < 1e12))
        return false;
    // Example: 12.5 with 2 decimals scales to 1250; the loop skips the 0, sets 5, then the point,
    // then 12, giving "12.5"; 3.0 gives 300 and just "3".
    const long long scaled = std::llround(value * Scales[static_cast<std::size_t>(decimals)]);
    auto digits = static_cast<unsigned long long>(scaled < 0 ? -scaled : scaled);
    std::array<char, 32> text{};
    char* at = text.data() + text.size();
    bool fraction = false; // a digit after the point is set: the zeros before it are not trailing
    for (int place = 0; place < decimals; ++place, digits /= 10) {
        const auto digit = static_cast<char>('0' + digits % 10);
        fraction = fraction || digit != '0';
        if (fraction)
            *--at = digit;
    }
    if (fraction)
        *--at = '.';
    do {
        *--at = static_cast<char>('0' + digits % 10);
        digits /= 10;
    } while (digits != 0);
    if (scaled < 0)
        *--at = '-';
    out.append(at, text.data() + text.size());
    return true;
}

} // namespace

void appendNumber(std::string& out, double value, int decimals) {
    // Tiny magnitudes become 0, so no "-0" is written.
    if (std::abs(value) < 0.005)
        value = 0;
    if (appendFixedPoint(out, value, decimals))
        return;
    std::array<char, 32> digits{};
    auto [end, error] = std::to_chars(digits.data(), digits.data() + digits.size(), value,
                                      std::chars_format::fixed, decimals);
    // A value too long for the 32-character buffer is written as 0.
    if (error != std::errc()) {
        out += '0';
        return;
    }
    char* last = end;
    // Trailing zeros, and then a bare point, are cut only when there is a fraction part.
    if (decimals > 0) {
        while (last[-1] == '0')
            --last;
        if (last[-1] == '.')
            --last;
    }
    out.append(digits.data(), last);
}

// Only the low 16 bits, upper-case: 0x1AF gives "01AF".
void appendHex4(std::string& out, unsigned value) {
    static constexpr char Digits[] = "0123456789ABCDEF";
    const char digits[] = {Digits[(value >> 12) & 0xF], Digits[(value >> 8) & 0xF],
                           Digits[(value >> 4) & 0xF], Digits[value & 0xF]};
    out.append(digits, sizeof digits);
}

// Each UTF-16 unit in turn, so a surrogate pair gives its two units as eight digits.
std::string textString(std::u16string_view text) {
    std::string out = "<FEFF";
    for (const char16_t unit : text)
        appendHex4(out, unit);
    out += '>';
    return out;
}

// Characters are dropped rather than escaped, so the result can be shorter than the input, or
// empty.
std::string name(std::string_view text) {
    std::string out;
    for (const char c : text)
        if (c > ' ' && c < 127 && std::string_view("()<>[]{}/%#").find(c) == std::string_view::npos)
            out += c;
    return out;
}

} // namespace qr::reportrt::pdf
