// Writing a font program into the PDF as a subset: a composite font whose character codes are the
// glyph numbers of the font file, which the subset keeps, so that pages written before the subset
// existed stay right.
#include "reportrt/pdf/FontProgram.h"
#include "reportrt/pdf/PdfFile.h"
#include "reportrt/pdf/PdfSyntax.h"

#include "api/ReportErrors.h"
#include "reportrt/common/RuntimeSource.h"

#include <hb-subset.h>

#include <map>
#include <mutex>

#include <ft2build.h>
#include FT_FREETYPE_H

namespace qr::reportrt::pdf {

namespace {

// The six capital letters before a subset's name, the same for the same glyphs.
std::string subsetTag(const hb_set_t* glyphs) {
    // Each glyph number in the set, taken in ascending order, is folded into a 32-bit hash by xor
    // and multiply, so an equal set of glyphs always gives an equal tag.
    std::uint32_t hash = 2166136261u;
    for (hb_codepoint_t glyph = HB_SET_VALUE_INVALID; hb_set_next(glyphs, &glyph);)
        hash = (hash ^ glyph) * 16777619u;
    std::string tag;
    // The hash is read as six base-26 digits, least significant first, each one turned into a
    // letter from A to Z.
    for (int letter = 0; letter < 6; ++letter, hash /= 26)
        tag += static_cast<char>('A' + hash % 26);
    return tag;
}

// Holds one reference to the subset's bytes and releases it on destruction; bytes() is a view into
// that blob, valid only while the Subset lives.
struct Subset {
    hb_blob_t* data = nullptr;
    ~Subset() { hb_blob_destroy(data); }
    std::string_view bytes() const {
        unsigned length = 0;
        const char* start = hb_blob_get_data(data, &length);
        return {start, length};
    }
};

// A face made ready for subsetting once per process: the documents of a run subset the same few
// fonts again and again. Kept until the process ends.
hb_face_t* subsettingFace(hb_face_t* face, const FontFace& font) {
    static std::mutex mutex;
    static std::map<std::pair<QByteArray, int>, hb_face_t*> faces;
    const std::lock_guard lock(mutex);
    // The key is the file path with the face index. operator[] inserts a null entry the first
    // time, so only the first caller for a key preprocesses. The lock is held meanwhile, so other
    // callers wait rather than repeat the work.
    hb_face_t*& ready = faces[{font.path, font.index}];
    if (!ready)
        ready = hb_subset_preprocess(face);
    return ready;
}

Subset subset(hb_face_t* face, const hb_set_t* glyphs, const QByteArray& path) {
    hb_subset_input_t* input = hb_subset_input_create_or_fail();
    hb_set_union(hb_subset_input_glyph_set(input), glyphs);
    // Keeping the glyph numbers means the codes the pages already hold still name the same glyphs.
    // The outline of glyph 0 is kept as well.
    hb_subset_input_set_flags(input, HB_SUBSET_FLAGS_RETAIN_GIDS | HB_SUBSET_FLAGS_NOTDEF_OUTLINE);
    // PDF readers place glyphs by the page's codes: the layout tables are dead weight.
    hb_set_t* dropped = hb_subset_input_set(input, HB_SUBSET_SETS_DROP_TABLE_TAG);
    for (const char* tag : {"GSUB", "GPOS", "GDEF", "BASE", "JSTF", "kern", "morx", "kerx", "DSIG"})
        hb_set_add(dropped, hb_tag_from_string(tag, 4));
    // A null result means the subsetter failed, and that is reported as a font error naming the
    // file.
    hb_face_t* result = hb_subset_or_fail(face, input);
    hb_subset_input_destroy(input);
    if (!result)
        raise(runtime::errors::NoUsableFont,
              QStringLiteral("cannot embed the font \"%1\" in the PDF").arg(QString::fromUtf8(path)));
    // The blob takes its own reference, so the face can be released right away.
    Subset subset{hb_face_reference_blob(result)};
    hb_face_destroy(result);
    return subset;
}

// Converts font units to the thousandths of an em that PDF widths and metrics use: 1024 units at
// 2048 per em give 500.
double thousandths(double units, int unitsPerEm) {
    return units * 1000.0 / unitsPerEm;
}

// Each entry maps a glyph code to the UTF-16 units of its text, all in hex. Entries come out in
// ascending glyph order because the map is ordered. An empty map gives a CMap that has only its
// code space range.
std::string toUnicodeMap(const std::map<std::uint32_t, std::u16string>& texts) {
    std::string map = "/CIDInit/ProcSet findresource begin 12 dict begin begincmap\n"
                      "/CIDSystemInfo<</Registry(Adobe)/Ordering(UCS)/Supplement 0>>def\n"
                      "/CMapName/Adobe-Identity-UCS def/CMapType 2 def\n"
                      "1 begincodespacerange <0000><FFFF> endcodespacerange\n";
    // A block holds at most 100 entries.
    auto entry = texts.begin();
    while (entry != texts.end()) {
        std::string block;
        int count = 0;
        // With 250 entries this writes three blocks, of 100, 100 and 50.
        for (; entry != texts.end() && count < 100; ++entry, ++count) {
            block += '<';
            appendHex4(block, entry->first);
            block += "><";
            for (const char16_t unit : entry->second)
                appendHex4(block, unit);
            block += ">\n";
        }
        map += std::to_string(count) + " beginbfchar\n" + block + "endbfchar\n";
    }
    map += "endcmap CMapName currentdict/CMap defineresource pop end end\n";
    return map;
}

} // namespace

void FontProgram::embed(PdfFile& file) const {
    // The subset is cut from the preprocessed face for this file, but the CFF check, the widths
    // and the metrics below read this program's own face.
    const Subset program = subset(subsettingFace(hbFace_, face_), used_, face_.path);
    hb_blob_t* outlines = hb_face_reference_table(hbFace_, HB_TAG('C', 'F', 'F', ' '));
    // A face with CFF outlines is written as CIDFontType0 in FontFile3. One without is written as
    // TrueType, in FontFile2 with an identity CID-to-glyph map.
    const bool compact = hb_blob_get_length(outlines) > 0;
    hb_blob_destroy(outlines);
    const std::string baseName =
        subsetTag(used_) + "+" +
        name(FT_Get_Postscript_Name(freetype_) ? FT_Get_Postscript_Name(freetype_) : "Font");

    // The objects are reserved first, so each dictionary can refer to objects that are written
    // after it.
    const int descendant = file.reserve(), descriptor = file.reserve(), programObject = file.reserve(),
              toUnicode = file.reserve();
    // Identity-H with retained glyph numbers makes each two-byte code on a page its glyph number.
    // objectNumber_ was fixed at construction, so pages can refer to it before this runs.
    file.writeObject(objectNumber_, "<</Type/Font/Subtype/Type0/BaseFont/" + baseName +
                                        "/Encoding/Identity-H/DescendantFonts[" + std::to_string(descendant) +
                                        " 0 R]/ToUnicode " + std::to_string(toUnicode) + " 0 R>>");

    std::string widths = "[";
    // Each drawn glyph gets its own width entry, "gid[w]". Glyphs left out take the default width
    // of 0.
    for (hb_codepoint_t glyph = HB_SET_VALUE_INVALID; hb_set_next(used_, &glyph);) {
        widths += std::to_string(glyph) + "[";
        appendNumber(widths, thousandths(hb_font_get_glyph_h_advance(font_, glyph), unitsPerEm_), 3);
        widths += "]";
    }
    widths += "]";
    file.writeObject(descendant, std::string("<</Type/Font/Subtype/") +
                                     (compact ? "CIDFontType0" : "CIDFontType2") + "/BaseFont/" + baseName +
                                     "/CIDSystemInfo<</Registry(Adobe)/Ordering(Identity)/Supplement 0>>"
                                     "/FontDescriptor " +
                                     std::to_string(descriptor) + " 0 R/DW 0/W " + widths +
                                     (compact ? "" : "/CIDToGIDMap/Identity") + ">>");

    std::string metrics;
    const auto add = [&](const char* key, double units) {
        metrics += key;
        appendNumber(metrics, thousandths(units, unitsPerEm_), 0);
    };
    // These values are FreeType's, in font units. The descender is negative, so Descent comes out
    // below zero, and rounding to whole thousandths keeps the numbers short.
    const FT_BBox& box = freetype_->bbox;
    metrics += "/FontBBox[";
    add("", box.xMin);
    add(" ", box.yMin);
    add(" ", box.xMax);
    add(" ", box.yMax);
    metrics += "]";
    add("/Ascent ", freetype_->ascender);
    add("/Descent ", freetype_->descender);
    add("/CapHeight ", freetype_->ascender);
    const bool italic = (freetype_->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
    // Flag 4 is always set, and 64 is added when the face is italic, which also gives an italic
    // angle of -12.
    file.writeObject(descriptor, "<</Type/FontDescriptor/FontName/" + baseName + "/Flags " +
                                     std::to_string(italic ? 4 + 64 : 4) + metrics + "/ItalicAngle " +
                                     (italic ? "-12" : "0") + "/StemV 80" +
                                     (compact ? "/FontFile3 " : "/FontFile2 ") +
                                     std::to_string(programObject) + " 0 R>>");
    // The CFF subset goes as a whole OpenType file. A TrueType program states its unpacked length
    // in Length1.
    file.writeStream(programObject,
                     compact ? std::string("/Subtype/OpenType")
                             : "/Length1 " + std::to_string(program.bytes().size()),
                     program.bytes());
    file.writeStream(toUnicode, "", toUnicodeMap(text_));
}

} // namespace qr::reportrt::pdf
