#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace qr {

// A switch value that may hold field references written {Table.column}, filled in per burst
// document.
class FieldPattern {
  public:
    explicit FieldPattern(std::string_view text);

    bool hasFields() const { return !fields_.empty(); }
    // The fields referred to, each once, in order of first use.
    const std::vector<std::string>& fields() const { return fields_; }
    // Where the first reference starts; npos without one.
    std::size_t firstFieldPosition() const { return firstField_; }
    // The text with each reference replaced by what `value` gives for its field.
    std::string fill(const std::function<std::string(const std::string& field)>& value) const;

  private:
    struct Part {
        std::string text;
        bool field = false;
    };
    std::vector<Part> parts_;
    std::vector<std::string> fields_;
    std::size_t firstField_ = std::string::npos;
};

// A field value made safe as part of a file name: "/" and control characters become "_".
std::string fileNameSafe(std::string_view value);

// Why a field value cannot be one mail address (several addresses, spaces, line breaks or other
// control characters); empty when it can.
std::string singleAddressProblem(std::string_view value);

} // namespace qr
