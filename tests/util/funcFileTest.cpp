/*
 * Table-driven checks of the path helpers. Each case gives one path and what GetFolderPart,
 * GetFileNamePart, SplitPath and ChangeExtension should return for it. MakePath and JoinPath are
 * checked on their own. The cases cover drive letters, backslash roots, UNC shares, bare names and
 * forward-slash paths.
 */
#include "util/funcFile.h"

#include <gtest/gtest.h>

namespace qr {
namespace {

// One row holds an input path, its expected folder, file name and split parts, and the path after
// changing the extension to pdf.
struct PathCase {
    std::string path;
    std::string folder;
    std::string fileName;
    PathParts parts;
    std::string withPdf;
};

TEST(PathHelpers, SplitAndRejoinWindowsAndSlashPaths) {
    // A path with no folder, such as file.txt, expects an empty file name too, yet ChangeExtension
    // still prefixes a separator and gives \file.pdf.
    const std::vector<PathCase> cases = {
        {R"(C:\dir\file.txt)",
         R"(C:\dir)",
         "file.txt",
         {"C", R"(\dir)", "file", "txt"},
         R"(C:\dir\file.pdf)"},
        {R"(C:\file.txt)", "C:", "file.txt", {"C", "", "file", "txt"}, R"(C:\file.pdf)"},
        {"C:file.txt", "C", "file.txt", {"C", "", "file", "txt"}, R"(C:\file.pdf)"},
        {"file.txt", "", "", {"", "", "file", "txt"}, R"(\file.pdf)"},
        {R"(\file.txt)", "", "", {"", "", "file", "txt"}, R"(\file.pdf)"},
        {R"(C:\dir\)", R"(C:\dir)", "", {"C", R"(\dir)", "", ""}, R"(C:\dir.pdf)"},
        {R"(C:\dir\file.html)", R"(C:\dir)", "file.html", {"C", R"(\dir)", "file", ""}, R"(C:\dir\file.pdf)"},
        {R"(C:\dir\file.tar.gz)",
         R"(C:\dir)",
         "file.tar.gz",
         {"C", R"(\dir)", "file", "tar"},
         R"(C:\dir\file.pdf)"},
        {R"(\\server\share\rep.rpt)",
         R"(\\server\share)",
         "rep.rpt",
         {"", R"(\\server\share)", "rep", "rpt"},
         R"(\\server\share\rep.pdf)"},
        {"", "", "", {}, R"(\.pdf)"},
        // This platform's paths split at "/" and are joined with it.
        {"/srv/out/sales.csv",
         "/srv/out",
         "sales.csv",
         {"", "/srv/out", "sales", "csv"},
         "/srv/out/sales.pdf"},
        {"/sales.csv", "", "", {"", "", "sales", "csv"}, "/sales.pdf"},
        {"out/v1.2/sales", "out/v1.2", "sales", {"", "out/v1.2", "sales", ""}, "out/v1.2/sales.pdf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(GetFolderPart(c.path), c.folder);
        EXPECT_EQ(GetFileNamePart(c.path), c.fileName);
        const PathParts parts = SplitPath(c.path);
        EXPECT_EQ(parts.drive, c.parts.drive);
        EXPECT_EQ(parts.folder, c.parts.folder);
        EXPECT_EQ(parts.name, c.parts.name);
        EXPECT_EQ(parts.extension, c.parts.extension);
        EXPECT_EQ(ChangeExtension(c.path, "pdf"), c.withPdf);
    }
}

// A separator is added only where the folder lacks a trailing one. The dot before the extension is
// always added, so .txt gives file..txt.
TEST(PathHelpers, MakePathLooksOnlyAtTheEdgesOfItsParts) {
    EXPECT_EQ(MakePath({"C", "dir", "file", "txt"}), R"(C:\dir\file.txt)");
    EXPECT_EQ(MakePath({"", "dir", "file", "txt"}), R"(\dir\file.txt)");
    EXPECT_EQ(MakePath({"C", R"(dir\)", "file", "txt"}), R"(C:\dir\file.txt)");
    EXPECT_EQ(MakePath({"C", "dir", "file", ".txt"}), R"(C:\dir\file..txt)");
    // The folder's own trailing slash is kept, so the result uses / throughout.
    EXPECT_EQ(MakePath({"", "/srv/out/", "file", "txt"}), "/srv/out/file.txt");
}

TEST(PathHelpers, JoinPathUsesTheFoldersSeparator) {
    EXPECT_EQ(JoinPath("/srv/in", "a.001"), "/srv/in/a.001");
    EXPECT_EQ(JoinPath(R"(C:\in)", "a.001"), R"(C:\in\a.001)");
    // An empty folder yields the bare name with no separator.
    EXPECT_EQ(JoinPath("", "a.001"), "a.001");
}

} // namespace
} // namespace qr
