#pragma once

namespace qr::reportrt {

// The source named in every error the runtime raises.
inline constexpr const char* RuntimeSource = "Quillrun Report Runtime";

} // namespace qr::reportrt
