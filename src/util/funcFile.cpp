/*
 * Splits and joins path text, with "/" and "\" both taken as separators and ":" too where the last
 * separator is sought. SplitPath peels the drive, extension, name and folder off a copy of the
 * text, MakePath puts PathParts back together, and ChangeExtension chains the two while keeping
 * the path's own separator.
 */
#include "util/funcFile.h"

namespace qr {

namespace {
bool isFolderSeparator(char c) {
    return c == '/' || c == '\\';
}

// Position just after the last ":", "\" or "/" (1-based position of that separator), 0 when none.
std::size_t lastSeparatorPosition(std::string_view path) {
    const auto found = path.find_last_of(":\\/");
    return found == std::string_view::npos ? 0 : found + 1;
}
} // namespace

std::string GetFolderPart(std::string_view path) {
    const std::size_t position = lastSeparatorPosition(path);
    // "C:\x\a.rpt" has its last separator at position 5, so the folder is "C:\x" and
    // GetFileNamePart gives "a.rpt".
    return position < 2 ? std::string() : std::string(path.substr(0, position - 1));
}

std::string GetFileNamePart(std::string_view path) {
    const std::size_t position = lastSeparatorPosition(path);
    return position < 2 ? std::string() : std::string(path.substr(position));
}

PathParts SplitPath(std::string_view path) {
    PathParts parts;
    std::string work(path);
    if (work.size() >= 2 && work[1] == ':') {
        parts.drive = work.substr(0, 1);
        work.erase(0, 2);
    }
    // Scans from the end; each dot cuts the text there, but only one with one to three characters
    // after it sets the extension, so "notes.backup" leaves name "notes" and no extension.
    for (std::size_t i = work.size(); i >= 1; --i) {
        const char c = work[i - 1];
        const std::size_t following = work.size() - i;
        if (c == '.') {
            if (following >= 1 && following <= 3)
                parts.extension = work.substr(i);
            work.resize(i - 1);
        } else if (isFolderSeparator(c)) {
            parts.name = work.substr(i);
            // The folder excludes the separator, so "x\report" splits into folder "x" and name
            // "report".
            parts.folder = work.substr(0, i - 1);
            return parts;
        }
    }
    parts.name = work;
    return parts;
}

char PathSeparator(std::string_view path) {
    return path.find('/') != std::string_view::npos && path.find('\\') == std::string_view::npos ? '/' : '\\';
}

std::string MakePath(const PathParts& parts, char separator) {
    if (separator == 0)
        separator = PathSeparator(parts.folder + parts.name);
    std::string result;
    if (!parts.drive.empty())
        result = parts.drive + ":";
    // A Windows path without a drive is rooted; a "/" path keeps a relative folder relative.
    if (!parts.folder.starts_with(separator) && !parts.name.starts_with(separator) &&
        (separator == '\\' || !result.empty() || parts.folder.empty()))
        result += separator;
    result += parts.folder;
    // A separator goes between folder and name only when neither already has one: drive "C",
    // folder "x", name "a", extension "rpt" with "\" give "C:\x\a.rpt".
    if (!result.empty() && !result.ends_with(separator) && !parts.name.empty() &&
        !parts.name.starts_with(separator))
        result += separator;
    result += parts.name;
    if (!result.ends_with('.') && !parts.extension.empty())
        result += '.';
    return result + parts.extension;
}

std::string ChangeExtension(std::string_view path, std::string_view newExtension) {
    PathParts parts = SplitPath(path);
    parts.extension = newExtension;
    // The whole path's separator is passed because the folder and name alone may hold none:
    // "/a.rpt" splits into an empty folder and name "a", which would otherwise default to "\".
    return MakePath(parts, PathSeparator(path));
}

std::string JoinPath(std::string_view folder, std::string_view name) {
    // An empty folder gives the bare name, not a rooted path.
    if (folder.empty())
        return std::string(name);
    return std::string(folder) + PathSeparator(folder) + std::string(name);
}

} // namespace qr
