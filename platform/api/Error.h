#pragma once

#include <stdexcept>
#include <string>

namespace qr {

// A failure as the program reports it: runtime failures and the program's own errors alike carry a
// number, the source that raised it and a description for people.
class Error : public std::runtime_error {
  public:
    Error(long number, std::string source, std::string description)
        : std::runtime_error(description), number_(number), source_(std::move(source)),
          description_(std::move(description)) {}

    long number() const { return number_; }
    const std::string& source() const { return source_; }
    const std::string& description() const { return description_; }

  private:
    long number_;
    std::string source_;
    std::string description_;
};

} // namespace qr
