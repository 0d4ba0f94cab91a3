#pragma once

#include <string>
#include <string_view>

namespace qr {

// Path texts taken apart and put together without touching the file system. They read both this
// platform's "/" paths and Windows-style texts ("\" and ":" separators) as stored settings hold them.

struct PathParts {
    std::string drive;
    std::string folder;
    std::string name;
    std::string extension;
};

// The text before the last "/", "\" or ":"; empty when that separator is the first character or
// there is none.
std::string GetFolderPart(std::string_view path);
// The text after the last separator; empty under the same conditions as GetFolderPart.
std::string GetFileNamePart(std::string_view path);
// The drive comes only from a ":" in the second position; an extension only when it has one to
// three characters (a longer one is dropped with its dot).
PathParts SplitPath(std::string_view path);
// Joins with the separator given, by default the one the folder and name use.
std::string MakePath(const PathParts& parts, char separator = 0);
std::string ChangeExtension(std::string_view path, std::string_view newExtension);

// The separator a path uses: "/" when it holds a "/" and no "\", otherwise "\".
char PathSeparator(std::string_view path);
// The folder and the name joined with the folder's separator; the name alone when the folder is empty.
std::string JoinPath(std::string_view folder, std::string_view name);

} // namespace qr
