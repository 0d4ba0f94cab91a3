#include "engine/ExportFormats.h"

#include "api/ExportFormats.h"
#include "util/Text.h"

namespace qr {

std::optional<ExportFormat> findExportFormat(std::string_view fileType) {
    const std::string upper = toUpperAscii(fileType);
    using runtime::ExportFormatType;
    for (const runtime::ExportFormatInfo& format : runtime::exportFormats)
        if (format.keyword == upper) {
            const auto extra = format.type == ExportFormatType::Spreadsheet
                                   ? ExportFormat::ExtraOption::XlsColumnHeadingsFirst
                               : format.type == ExportFormatType::Xml
                                   ? ExportFormat::ExtraOption::XmlInlineSchemaAfter
                                   : ExportFormat::ExtraOption::None;
            return ExportFormat{format.keyword, runtime::code(format.type), extra};
        }
    return std::nullopt;
}

} // namespace qr
