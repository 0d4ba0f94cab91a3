#pragma once

#include "api/ExportFormats.h"

#include <optional>
#include <string_view>

namespace qr {

struct ExportFormat {
    std::string_view keyword;
    int formatCode;
    runtime::ExportFormatType type;
};

// The format for a file-type keyword (letter case ignored); nothing for an unknown one.
std::optional<ExportFormat> findExportFormat(std::string_view fileType);

} // namespace qr
