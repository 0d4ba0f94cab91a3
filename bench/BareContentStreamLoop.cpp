// The physical floor of a PDF export: writes the text runs of a CSV file's records at fixed
// positions straight into deflated PDF content streams, in a font every reader has (nothing to
// embed), with no layout, no shaping and no Qt.
#include <zlib.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Keeps a running byte count of everything written so the xref table can give each object's start;
// objects[n-1] holds the offset of object n.
struct Output {
    std::FILE* file;
    long offset = 0;
    std::vector<long> objects;

    void write(const std::string& text) {
        std::fwrite(text.data(), 1, text.size(), file);
        offset += static_cast<long>(text.size());
    }
    // Records the current offset as the next object's entry and writes its header. Because the
    // first three slots are filled in advance, the first object begun here is number 4.
    int begin() {
        objects.push_back(offset);
        const int number = static_cast<int>(objects.size());
        write(std::to_string(number) + " 0 obj\n");
        return number;
    }
};

// Parentheses delimit PDF literal strings and backslash escapes inside them, so each of the three
// gets a backslash: "a(b" becomes "a\(b".
std::string escaped(const std::string& text) {
    std::string out;
    for (const char c : text) {
        if (c == '(' || c == ')' || c == '\\')
            out += '\\';
        out += c;
    }
    return out;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: bare_content_stream_loop <records.csv> <out.pdf>\n");
        return 64;
    }
    std::ifstream in(argv[1]);
    Output out{std::fopen(argv[2], "wb"), 0, {}};
    if (!in || !out.file)
        return 66;
    const double columns[] = {36, 96, 166, 316, 466, 506};
    constexpr int RowsPerPage = 52, PageHeight = 842;
    // Objects 1 and 2 (catalog, page tree) and 3 (font) are written last; pages start at 4.
    out.objects = {0, 0, 0};
    out.write("%PDF-1.7\n");
    std::vector<int> pages;
    std::string line, content, compressed;
    // Skips the CSV header line.
    std::getline(in, line);
    // Writes the page's content stream as one object, then the page object that points to it, and
    // empties the content for the next page.
    const auto flushPage = [&] {
        // compressBound gives the worst-case size, and compress2 lowers size to the real length.
        // Level 1 trades ratio for speed.
        uLongf size = compressBound(content.size());
        compressed.resize(size);
        compress2(reinterpret_cast<Bytef*>(compressed.data()), &size,
                  reinterpret_cast<const Bytef*>(content.data()), content.size(), 1);
        const int stream = out.begin();
        out.write("<</Length " + std::to_string(size) + "/Filter/FlateDecode>>stream\n");
        out.write(compressed.substr(0, size));
        out.write("\nendstream\nendobj\n");
        pages.push_back(out.begin());
        out.write(
            "<</Type/Page/Parent 2 0 R/MediaBox[0 0 595 842]/Resources<</Font<</F1 3 0 R>>>>/Contents " +
            std::to_string(stream) + " 0 R>>\nendobj\n");
        content.clear();
    };
    int row = 0;
    char number[32];
    while (std::getline(in, line)) {
        // The page break is checked before a row is drawn, so 52 records fill exactly one page
        // with no empty extra page. The last page is written by the flush after the loop; with no
        // records, that flush writes one blank page.
        if (row == RowsPerPage) {
            flushPage();
            row = 0;
        }
        std::size_t start = 0;
        // The start <= size check stops early when a line has fewer than six fields.
        for (int i = 0; i < 6 && start <= line.size(); ++i) {
            // Quoted commas are rare enough in the bench data not to matter for timing.
            const std::size_t end = std::min(line.find(',', start), line.size());
            // Rows go down by 14 points from y = 842 - 85.28 = 756.72, so row 1 is at 742.72.
            std::snprintf(number, sizeof number, "%g %g", columns[i], PageHeight - 85.28 - row * 14.0);
            content += "BT/F1 10 Tf " + std::string(number) + " Td(" +
                       escaped(line.substr(start, end - start)) + ")Tj ET\n";
            start = end + 1;
        }
        ++row;
    }
    flushPage();
    std::string kids;
    for (const int page : pages)
        kids += std::to_string(page) + " 0 R ";
    // The catalog, page tree and font go last, and their offsets fill the slots reserved at the
    // start.
    out.objects[0] = out.offset;
    out.write("1 0 obj\n<</Type/Catalog/Pages 2 0 R>>\nendobj\n");
    out.objects[1] = out.offset;
    out.write("2 0 obj\n<</Type/Pages/Kids[" + kids + "]/Count " + std::to_string(pages.size()) +
              ">>\nendobj\n");
    out.objects[2] = out.offset;
    out.write("3 0 obj\n<</Type/Font/Subtype/Type1/BaseFont/Helvetica>>\nendobj\n");
    const long xref = out.offset;
    // The count includes the free entry for object 0.
    out.write("xref\n0 " + std::to_string(out.objects.size() + 1) + "\n0000000000 65535 f \n");
    for (const long offset : out.objects) {
        // Each entry is the fixed 20 bytes the xref format expects: a ten-digit offset,
        // generation, n, space and newline.
        std::snprintf(number, sizeof number, "%010ld 00000 n \n", offset);
        out.write(number);
    }
    out.write("trailer\n<</Size " + std::to_string(out.objects.size() + 1) + "/Root 1 0 R>>\nstartxref\n" +
              std::to_string(xref) + "\n%%EOF\n");
    return std::fclose(out.file) == 0 ? 0 : 74;
}
