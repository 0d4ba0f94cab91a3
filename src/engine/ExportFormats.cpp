/*
 * Upper-cases a file-type keyword and looks it up in the runtime's export formats, giving its
 * keyword, code and type, or nothing.
 */
#include "engine/ExportFormats.h"

#include "util/Text.h"

namespace qr {

std::optional<ExportFormat> findExportFormat(std::string_view fileType) {
    const std::string upper = toUpperAscii(fileType);
    for (const runtime::ExportFormatInfo& format : runtime::exportFormats)
        if (format.keyword == upper)
            return ExportFormat{format.keyword, runtime::code(format.type), format.type};
    return std::nullopt;
}

} // namespace qr
