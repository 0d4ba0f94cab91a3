/*
 * Builds the NUL-separated filter list for a numbered preset and turns such a list into Qt's name
 * filters. Presets 1 to 6 come from the table below, and preset 7 is the caller's own list.
 */
#include "ui/dialogs/FileFilters.h"

#include <array>
#include <string_view>
#include <utility>
#include <vector>

namespace qr {

namespace {
using Preset = std::vector<std::pair<std::string_view, std::string_view>>;

const std::array<Preset, 6> Presets = {
    Preset{{"FaxMan Files", "*.fmf;*.fmp"}},
    Preset{{"Image Files", "*.bmp;*.tif;*.dcx;*.fmf;*.fmp"}},
    Preset{{"Text Files", "*.txt"}},
    Preset{{"Log Files", "*.log"}},
    Preset{{"Text Files", "*.txt"}, {"All Files", "*.*"}},
    Preset{{"Image Files", "*.bmp;*.tif;*.dcx;*.fmf;*.fmp"}, {"Text Files", "*.txt"}},
};
constexpr int CustomPreset = 7;

std::vector<std::string> nulSeparated(const std::string& text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = std::min(text.find('\0', start), text.size());
        // An empty part is the double NUL that ends the list, so anything after it is ignored.
        if (end == start)
            break;
        parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}
} // namespace

std::string BuildFilterString(int filter, const std::string& customFilter) {
    if (filter == CustomPreset)
        return customFilter + std::string(customFilter.ends_with('\0') ? 1 : 2, '\0');
    if (filter < 1 || filter > static_cast<int>(Presets.size()))
        return {};
    std::string list;
    for (const auto& [description, pattern] : Presets[static_cast<std::size_t>(filter - 1)]) {
        list.append(description).push_back('\0');
        list.append(pattern).push_back('\0');
    }
    // The extra NUL after the last pair ends the list.
    return list + '\0';
}

QStringList nameFiltersOf(const std::string& filterList) {
    const std::vector<std::string> parts = nulSeparated(filterList);
    QStringList filters;
    // Parts are taken in description and pattern pairs, and a lone last part is dropped; "Logs"
    // with "*.log;*.txt" becomes "Logs (*.log *.txt)".
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
        const QString patterns = QString::fromStdString(parts[i + 1]).replace(';', ' ');
        filters << QString::fromStdString(parts[i]) + " (" + patterns + ")";
    }
    return filters;
}

std::string FolderOfPath(const std::string& path) {
    const std::size_t separator = path.find_last_of("/\\");
    // The separator is kept: "C:\a\b.rpt" gives "C:\a\", while "b.rpt" gives the empty text.
    return separator == std::string::npos ? std::string() : path.substr(0, separator + 1);
}

} // namespace qr
