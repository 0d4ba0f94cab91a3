#pragma once

#include <optional>
#include <string_view>

namespace qr {

struct ExportFormat {
    enum class ExtraOption { None, XlsColumnHeadingsFirst, XmlInlineSchemaAfter };

    std::string_view keyword;
    int formatCode;
    ExtraOption extraOption = ExtraOption::None;
};

// The format for a file-type keyword (letter case ignored); nothing for an unknown one.
std::optional<ExportFormat> findExportFormat(std::string_view fileType);

} // namespace qr
