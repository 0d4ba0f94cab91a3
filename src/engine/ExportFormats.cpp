#include "engine/ExportFormats.h"

#include "util/Text.h"

#include <array>

namespace qr {

namespace {
using Extra = ExportFormat::ExtraOption;
constexpr std::array<ExportFormat, 12> formats = {{
    {"PDF", 31},
    {"XLS", 27, Extra::XlsColumnHeadingsFirst},
    {"XLSDATAONLY", 30},
    {"WORD", 14},
    {"CSV", 5},
    {"TEXT", 8},
    {"RTF", 35},
    {"HTML", 32},
    {"XML", 36, Extra::XmlInlineSchemaAfter},
    {"REC", 3},
    {"CRYSTAL", 1},
    {"TAB", 6},
}};
} // namespace

std::optional<ExportFormat> findExportFormat(std::string_view fileType) {
    const std::string upper = toUpperAscii(fileType);
    for (const ExportFormat& format : formats)
        if (format.keyword == upper)
            return format;
    return std::nullopt;
}

} // namespace qr
