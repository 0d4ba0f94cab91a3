#pragma once

#include <string>

namespace qr {

// One entry of a file-name list.
class clsFileName {
  public:
    std::string FileName;
};

} // namespace qr
