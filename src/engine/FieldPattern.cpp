/*
 * Splits a switch value into literal text and {Table.column} references once, in the constructor,
 * so that fill can rebuild it for each burst document by asking a supplier for each reference in
 * order. Two checks of single field values sit beside it: fileNameSafe replaces slashes and
 * control characters, and singleAddressProblem says why a value is not one mail address.
 */
#include "engine/FieldPattern.h"

#include <algorithm>
#include <regex>

namespace qr {

namespace {
bool isControl(char c) {
    return static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
}
} // namespace

FieldPattern::FieldPattern(std::string_view text) {
    // A reference is a name in braces with a dot and no braces or whitespace, and no dot before
    // its first one: "{Orders.City}" matches, while "{City}" stays literal text.
    static const std::regex reference(R"(\{([^{}.\s]+\.[^{}\s]+)\})");
    const std::string value(text);
    std::size_t done = 0;
    for (auto match = std::sregex_iterator(value.begin(), value.end(), reference);
         match != std::sregex_iterator(); ++match) {
        const auto position = static_cast<std::size_t>(match->position());
        if (firstField_ == std::string::npos)
            firstField_ = position;
        // Literal text before each reference is stored even when empty, so the parts alternate
        // literal, field, literal: "a{T.x}{T.y}" gives "a", T.x, "", T.y, "".
        parts_.push_back({value.substr(done, position - done)});
        const std::string field = (*match)[1];
        parts_.push_back({field, true});
        if (std::find(fields_.begin(), fields_.end(), field) == fields_.end())
            fields_.push_back(field);
        done = position + static_cast<std::size_t>(match->length());
    }
    parts_.push_back({value.substr(done)});
}

std::string FieldPattern::fill(const std::function<std::string(const std::string& field)>& value) const {
    std::string filled;
    for (const Part& part : parts_)
        filled += part.field ? value(part.text) : part.text;
    return filled;
}

std::string fileNameSafe(std::string_view value) {
    std::string safe(value);
    for (char& c : safe)
        if (c == '/' || isControl(c))
            c = '_';
    return safe;
}

std::string singleAddressProblem(std::string_view value) {
    for (const char c : value) {
        if (isControl(c))
            return "holds a line break or another control character";
        if (c == ',' || c == ';' || c == ' ')
            return "holds several addresses or a space";
    }
    if (value.empty())
        return "is empty";
    return {};
}

} // namespace qr
