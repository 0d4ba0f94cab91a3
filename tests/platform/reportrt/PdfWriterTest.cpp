#include "reportrt/common/AtomicFile.h"
#include "reportrt/layout/PagePainter.h"
#include "reportrt/pdf/PdfSyntax.h"
#include "reportrt/writers/PdfExporter.h"
#include "support/FileContent.h"
#include "support/OutsideTool.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace qr::reportrt;
using qr::testing::toolOutput;

namespace {

PageElement textElement(const QString& text, QRectF rect, Qt::Alignment align = Qt::AlignLeft,
                        FontDef font = {}) {
    PageElement element;
    element.text = text;
    element.rect = rect;
    element.align = align;
    element.font = font;
    return element;
}

PageElement stroke(PageElement::Kind kind, QRectF rect, double width) {
    PageElement element;
    element.kind = kind;
    element.rect = rect;
    element.lineWidth = width;
    return element;
}

void writePdf(const QString& path, const std::vector<Page>& pages) {
    writeFileAtomically(path, [&](QIODevice& out) {
        PdfExporter exporter(out, QStringLiteral("Täst"));
        for (const Page& page : pages)
            exporter.addPage(page);
        exporter.finish();
    });
}

// The same pages drawn as Qt's PDF writer draws them, which is what exports looked like before.
void writeQtPdf(const QString& path, const Page& page) {
    QPdfWriter writer(path);
    writer.setResolution(72);
    writer.setPageSize(
        QPageSize(QSizeF(page.width, page.height), QPageSize::Point, QString(), QPageSize::ExactMatch));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&writer);
    PagePainter().paint(painter, page);
}

QImage render(const QString& pdf, int dpi) {
    toolOutput("pdftoppm", {"-r", QString::number(dpi), "-gray", "-png", "-singlefile", pdf, pdf});
    return QImage(pdf + ".png").convertToFormat(QImage::Format_Grayscale8);
}

// Lines in the scripts the writer must shape, and characters that only fallback fonts have.
const QStringList ScriptLines = {
    QStringLiteral("Fjord Outfitters, office 42"),
    QStringLiteral("مرحبا بالعالم 2026"),
    QStringLiteral("שלום עולם"),
    QStringLiteral("नमस्ते दुनिया"),
    QStringLiteral("你好，世界"),
    QStringLiteral("Total: 1,234.50 € — ünïcödé"),
    QStringLiteral("No font has \U0010FFFD this"),
};

Page scriptsPage() {
    Page page{1, 420, 300, {}, {}};
    FontDef bold;
    bold.bold = true;
    FontDef italic;
    italic.italic = true;
    italic.size = 12;
    double y = 20;
    for (const QString& line : ScriptLines) {
        page.elements.push_back(textElement(line, QRectF(20, y, 180, 14)));
        page.elements.push_back(textElement(line, QRectF(220, y, 180, 14), Qt::AlignRight));
        y += 18;
    }
    page.elements.push_back(
        textElement(QStringLiteral("Centred in bold"), QRectF(20, y, 380, 14), Qt::AlignHCenter, bold));
    page.elements.push_back(
        textElement(QStringLiteral("Slanted text"), QRectF(20, y + 18, 380, 16), Qt::AlignLeft, italic));
    page.elements.push_back(
        textElement(QStringLiteral("A text far too long for its narrow box, cut at its edge"),
                    QRectF(20, y + 40, 120, 14)));
    page.elements.push_back(stroke(PageElement::Kind::Box, QRectF(20, y + 60, 380, 30), 2));
    return page;
}

// Pixels of `ours` that differ by more than `threshold` grey levels from every pixel of `theirs`
// within `reach` pixels of the same place: a glyph's edge shifted by less than that passes, a glyph
// drawn elsewhere, differently or not at all does not.
int differingPixels(const QImage& ours, const QImage& theirs, int threshold, int reach) {
    int differing = 0;
    for (int y = reach; y + reach < ours.height(); ++y)
        for (int x = reach; x + reach < ours.width(); ++x) {
            int closest = 255;
            for (int dy = -reach; dy <= reach; ++dy)
                for (int dx = -reach; dx <= reach; ++dx)
                    closest = std::min(
                        closest, std::abs(ours.constScanLine(y)[x] - theirs.constScanLine(y + dy)[x + dx]));
            differing += closest > threshold;
        }
    return differing;
}

int inkedPixels(const QImage& image) {
    int inked = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            inked += image.constScanLine(y)[x] < 128;
    return inked;
}

QString withoutDirectionMarks(QString text) {
    static const QRegularExpression marks(QStringLiteral("[\u200E\u200F\u202A-\u202E]"));
    return text.remove(marks);
}

} // namespace

// Qt places each glyph at its advance cut to 1/64 point, this writer at the font's exact advance:
// along a 180-point line the glyphs drift apart by up to about 0.3 point, so pixels are compared
// with their neighbours within 0.75 point (1 pixel at 96 dpi, 2 at 192). A glyph missing, misplaced
// or shaped differently changes dozens of pixels (a 10-point glyph inks 30 to 80 at 96 dpi); the
// bound of 1 in 200 inked pixels lets a few antialiased edges through.
// Numbers in content streams: rounded to their places, no trailing zeros, never "-0".
TEST(PdfWriter, WritesNumbersShortAndRounded) {
    const struct {
        double value;
        int decimals;
        const char* written;
    } cases[] = {{0, 2, "0"},
                 {-0.004, 2, "0"},
                 {-0.0004, 3, "0"},
                 {100, 0, "100"},
                 {100, 2, "100"},
                 {12.5, 2, "12.5"},
                 {0.05, 2, "0.05"},
                 {-0.0126, 3, "-0.013"},
                 {841.89, 3, "841.89"},
                 {2.3456, 3, "2.346"},
                 {-1234.5678, 1, "-1234.6"},
                 {0.2, 4, "0.2"},
                 {1e15, 2, "1000000000000000"}};
    for (const auto& c : cases) {
        std::string out;
        pdf::appendNumber(out, c.value, c.decimals);
        EXPECT_EQ(out, c.written) << c.value << " to " << c.decimals << " places";
    }
}

TEST(PdfWriter, DrawsEveryScriptAsQtDrewIt) {
    QTemporaryDir dir;
    const Page page = scriptsPage();
    writePdf(dir.filePath("ours.pdf"), {page});
    writeQtPdf(dir.filePath("qt.pdf"), page);
    for (const int dpi : {96, 192}) {
        const QImage ours = render(dir.filePath("ours.pdf"), dpi);
        const QImage qt = render(dir.filePath("qt.pdf"), dpi);
        ASSERT_EQ(ours.size(), qt.size());
        const int inked = inkedPixels(qt);
        ASSERT_GT(inked, 1000);
        const int reach = dpi / 96;
        EXPECT_LT(differingPixels(ours, qt, 96, reach), inked / 200) << "at " << dpi << " dpi";
        EXPECT_LT(differingPixels(qt, ours, 96, reach), inked / 200) << "at " << dpi << " dpi";
    }
}

// A character no font has shows as the missing-glyph box, not as nothing.
TEST(PdfWriter, DrawsTheMissingGlyphBox) {
    QTemporaryDir dir;
    FontDef large;
    large.size = 40;
    const QString path = dir.filePath("missing.pdf");
    writePdf(path,
             {Page{1,
                   100,
                   60,
                   {textElement(QStringLiteral("\U0010FFFD"), QRectF(10, 5, 80, 50), Qt::AlignLeft, large)},
                   {}}});
    EXPECT_GT(inkedPixels(render(path, 96)), 40);
}

// A bold the font lacks is drawn by stroking the glyphs' outlines, which must take the text's colour,
// also after a clipped text of that colour ended its own graphics state.
TEST(PdfWriter, StrokesASyntheticBoldInItsTextsColour) {
    QTemporaryDir dir;
    FontDef bold;
    bold.bold = true;
    bold.size = 40;
    std::vector<PageElement> elements;
    for (const QRectF& box : {QRectF(10, 5, 60, 50), QRectF(10, 60, 200, 50)}) {
        elements.push_back(textElement(QStringLiteral("你好世界"), box, Qt::AlignLeft, bold));
        elements.back().color = qRgb(200, 0, 0);
    }
    const QString path = dir.filePath("bold.pdf");
    writePdf(path, {Page{1, 220, 120, elements, {}}});
    toolOutput("pdftoppm", {"-r", "96", "-png", "-singlefile", path, path});
    const QImage image(path + ".png");
    int red = 0;
    int dark = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            red += pixel.red() > 150 && pixel.green() < 80;
            dark += pixel.red() < 100 && pixel.green() < 100;
        }
    EXPECT_GT(red, 500);
    EXPECT_EQ(dark, 0);
}

// Every word reads back in reading order, ligature-free, the characters no font has included as the
// box they show as; the fonts are embedded once each, as subsets, whatever number of pages and
// styles use them, and a family nobody has falls back as Qt falls back.
TEST(PdfWriter, TextReadsBackAndEachFontIsOneEmbeddedSubset) {
    QTemporaryDir dir;
    Page second = scriptsPage();
    second.number = 2;
    FontDef unknown;
    unknown.family = QStringLiteral("No Such Family Anywhere");
    second.elements.push_back(
        textElement(QStringLiteral("Fallback family"), QRectF(20, 270, 200, 14), Qt::AlignLeft, unknown));
    // Qt names this family with its maker, as two makers have one of that name; its outlines are
    // PostScript ones.
    FontDef twoMakers;
    twoMakers.family = QStringLiteral("Nimbus Sans");
    second.elements.push_back(textElement(QStringLiteral("PostScript outlines"), QRectF(220, 270, 200, 14),
                                          Qt::AlignLeft, twoMakers));
    // In DejaVu Sans the glyph codes of E, F, y and * hold the bytes "(", ")", "\\" and a carriage
    // return, which a content stream must escape.
    second.elements.push_back(textElement(QStringLiteral("*Eyrie Fields*"), QRectF(20, 290, 200, 14)));
    const QString path = dir.filePath("scripts.pdf");
    writePdf(path, {scriptsPage(), second});

    EXPECT_FALSE(toolOutput("qpdf", {"--check", path}).isEmpty());
    const QString text = withoutDirectionMarks(toolOutput("pdftotext", {path, "-"}));
    for (const QString& line : ScriptLines)
        for (const QString& word : line.split(' '))
            EXPECT_EQ(text.count(word), 4) << word.toStdString();
    EXPECT_TRUE(text.contains("Fallback family"));
    EXPECT_TRUE(text.contains("PostScript outlines"));
    EXPECT_TRUE(text.contains("*Eyrie Fields*"));
    EXPECT_TRUE(text.contains("Title:") || toolOutput("pdfinfo", {path}).contains("Täst"));

    const QStringList fonts = toolOutput("pdffonts", {path}).split('\n', Qt::SkipEmptyParts).mid(2);
    QStringList names;
    for (const QString& font : fonts) {
        const QStringList columns = font.split(' ', Qt::SkipEmptyParts);
        ASSERT_GE(columns.size(), 7) << font.toStdString();
        EXPECT_EQ(columns[columns.size() - 5], "yes") << "embedded: " << font.toStdString();
        EXPECT_EQ(columns[columns.size() - 4], "yes") << "subset: " << font.toStdString();
        EXPECT_EQ(columns[columns.size() - 3], "yes") << "mapped to Unicode: " << font.toStdString();
        names.append(columns[0].mid(7));
    }
    names.sort();
    EXPECT_EQ(names, QStringList({"DejaVuSans", "DejaVuSans-Bold", "DejaVuSans-Oblique", "Lohit-Devanagari",
                                  "NimbusSans-Regular", "WenQuanYiMicroHei"}));
}

// A field of 10 MB and a page of 100,000 elements come out whole and readable. (Readers extract only
// what lies on the page: the long field is aligned right so that its end shows.)
TEST(PdfWriter, WritesHugeTextsAndCrowdedPages) {
    QTemporaryDir dir;
    QString huge;
    huge.reserve(10'000'010);
    while (huge.size() < 10'000'000)
        huge += QStringLiteral("lorem ipsum dolor sit amet ");
    huge += QStringLiteral("finis");
    Page crowded{1, 595, 842, {}, {}};
    crowded.elements.push_back(textElement(huge, QRectF(20, 20, 500, 14), Qt::AlignRight));
    for (int i = 0; i < 100'000; ++i)
        crowded.elements.push_back(
            textElement(QString::number(i), QRectF(20 + (i % 10) * 55, 40 + (i / 10) % 50 * 15, 50, 14)));
    const QString path = dir.filePath("big.pdf");
    writePdf(path, {crowded});

    EXPECT_FALSE(toolOutput("qpdf", {"--check", path}).isEmpty());
    const QString text = toolOutput("pdftotext", {path, "-"});
    EXPECT_TRUE(text.contains("amet finis"));
    EXPECT_TRUE(text.contains("99999"));
}
