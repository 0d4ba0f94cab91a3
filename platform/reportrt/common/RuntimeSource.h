#pragma once

#include "api/Error.h"

#include <QString>

namespace qr::reportrt {

// The source named in every error the runtime raises.
inline constexpr const char* RuntimeSource = "Quillrun Report Runtime";

// Throws the runtime's error `number` (ReportErrors.h) with its description.
[[noreturn]] inline void raise(long number, const QString& description) {
    throw Error(number, RuntimeSource, description.toStdString());
}

} // namespace qr::reportrt
