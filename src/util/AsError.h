#pragma once

#include "api/Error.h"
#include "api/ReportErrors.h"

#include <exception>

namespace qr {

// The failure as the program reports it: an Error as it is, anything else as an internal error.
inline Error asError(const std::exception& failure) {
    if (const auto* error = dynamic_cast<const Error*>(&failure))
        return *error;
    return Error(runtime::errors::Internal, "Quillrun", failure.what());
}

} // namespace qr
