#pragma once

#include <array>
#include <string_view>

// The runtime's export destinations and formats, by the codes its export options take. The
// program's keywords, the runtime's writers and its export dialog all derive from this table.
namespace qr::runtime {

enum class ExportDestination : int { DiskFile = 1 };

enum class ExportFormatType : int {
    ReportWithSavedData = 1,
    RecordLayout = 3,
    CommaSeparated = 5,
    TabSeparated = 6,
    Text = 8,
    Word = 14,
    Spreadsheet = 27,
    SpreadsheetDataOnly = 30,
    Pdf = 31,
    Html = 32,
    RichText = 35,
    Xml = 36,
};

struct ExportFormatInfo {
    ExportFormatType type;
    std::string_view keyword; // as the command line names it
    std::string_view name;    // as the export dialog shows it
};

// In the order the export dialog lists them.
inline constexpr std::array<ExportFormatInfo, 12> exportFormats = {{
    {ExportFormatType::Pdf, "PDF", "PDF document"},
    {ExportFormatType::Spreadsheet, "XLS", "Spreadsheet, formatted"},
    {ExportFormatType::SpreadsheetDataOnly, "XLSDATAONLY", "Spreadsheet, data only"},
    {ExportFormatType::Word, "WORD", "Word-processor document"},
    {ExportFormatType::CommaSeparated, "CSV", "Comma-separated values"},
    {ExportFormatType::Text, "TEXT", "Plain text"},
    {ExportFormatType::RichText, "RTF", "Rich Text Format"},
    {ExportFormatType::Html, "HTML", "Web page"},
    {ExportFormatType::Xml, "XML", "XML document"},
    {ExportFormatType::RecordLayout, "REC", "Record layout"},
    {ExportFormatType::ReportWithSavedData, "CRYSTAL", "Report with saved data"},
    {ExportFormatType::TabSeparated, "TAB", "Tab-separated values"},
}};

constexpr int code(ExportFormatType type) {
    return static_cast<int>(type);
}

constexpr int code(ExportDestination destination) {
    return static_cast<int>(destination);
}

} // namespace qr::runtime
