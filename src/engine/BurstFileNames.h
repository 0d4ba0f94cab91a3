#pragma once

#include "engine/FieldPattern.h"

#include <functional>
#include <map>
#include <string>

namespace qr {

// The file of each burst document: the file name pattern with the document's field values, each
// made safe. Two keys never share a file.
class BurstFileNames {
  public:
    explicit BurstFileNames(const std::string& pattern) : pattern_(pattern) {}

    const FieldPattern& pattern() const { return pattern_; }
    // Why the pattern cannot name one file per key (no field reference, or one in the folder part,
    // where a value could choose the folder); empty when it can.
    std::string problem() const;
    // The file of the document with this key. Throws qr::Error when the name would be empty, "." or
    // "..", or another key already has it.
    std::string fileFor(const std::string& key, const std::function<std::string(const std::string&)>& value);

  private:
    FieldPattern pattern_;
    std::map<std::string, std::string> keyOfFile_;
};

} // namespace qr
