/*
 * Shifts every byte of a text by a decimal key, wrapping by 255, and shifts it back with the
 * negated key. UnscrambleString turns any key failure into a message box and the empty text.
 */
#include "settings/PasswordScramble.h"

#include "api/Error.h"
#include "util/funcMsgBox.h"

#include <charconv>

namespace qr {

namespace {

int keyNumber(const std::string& key) {
    int number = 0;
    // The whole key must parse, so "173x" or an empty key gives error 13.
    const auto [end, failure] = std::from_chars(key.data(), key.data() + key.size(), number);
    if (failure != std::errc{} || end != key.data() + key.size() || key.empty())
        throw Error(13, "Quillrun", "Type mismatch");
    return number;
}

std::string shifted(const std::string& text, int shift) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        int n = static_cast<unsigned char>(c) + shift;
        // One wrap by 255: byte 200 with key 173 gives 373, then 118. Unscrambling 118 gives -55,
        // then 200.
        if (n > 255)
            n -= 255;
        if (n < 0)
            n += 255;
        // Reached only when the key is so large that one wrap still leaves the range, e.g. key 600
        // on byte 10 gives 355 after wrapping.
        if (n < 0 || n > 255)
            throw Error(5, "Quillrun", "Invalid procedure call or argument");
        out += static_cast<char>(n);
    }
    return out;
}

} // namespace

std::string ScrambleString(const std::string& text, const std::string& key) {
    return shifted(text, keyNumber(key));
}

std::string UnscrambleString(const std::string& text, const std::string& key) {
    try {
        return shifted(text, -keyNumber(key));
    } catch (const Error& error) {
        MsgBox(std::to_string(error.number()));
        return {};
    }
}

} // namespace qr
