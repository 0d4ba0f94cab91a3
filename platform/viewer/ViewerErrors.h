#pragma once

#include "api/Error.h"
#include "api/ReportErrors.h"

#include <exception>
#include <optional>

namespace qr::viewer {

// The source named in the errors the viewer raises itself.
inline constexpr const char* ViewerSource = "Report viewer";

// Runs `call` and returns the error it raised, if any, as the viewer reports errors: no exception
// may leave the viewer into the event loop.
template <typename Call> std::optional<Error> errorOf(const Call& call) {
    try {
        call();
    } catch (const Error& error) {
        return error;
    } catch (const std::exception& error) {
        return Error(runtime::errors::Internal, ViewerSource, error.what());
    }
    return std::nullopt;
}

} // namespace qr::viewer
