#include "reportrt/pdf/PageContent.h"

#include "reportrt/layout/PictureData.h"
#include "reportrt/layout/PictureFit.h"
#include "reportrt/pdf/PdfSyntax.h"

#include <array>

namespace qr::reportrt::pdf {

namespace {

// Pieces of content handed to the deflater at a time.
constexpr std::size_t FlushSize = 256 * 1024;
// A text longer than this is shaped and written piece by piece, so that a field of megabytes
// needs no glyph array of its size.
constexpr qsizetype TextPiece = 16 * 1024;
// Glyphs in one TJ array.
constexpr std::size_t GlyphsPerShow = 1024;
// The slant of a synthetic italic, as FreeType draws one (12 degrees).
constexpr double ObliqueSlant = 0.2126;
// The extra stroke of a synthetic bold, as a part of the font size (FreeType widens by 1/24 em).
constexpr double EmboldenStroke = 1.0 / 24;

template <typename Visit> void forEachPiece(const QString& text, Visit visit) {
    if (text.size() <= TextPiece) {
        visit(text);
        return;
    }
    for (qsizetype at = 0; at < text.size();) {
        qsizetype length = std::min(TextPiece, text.size() - at);
        if (at + length < text.size() && text[at + length - 1].isHighSurrogate())
            --length;
        visit(text.mid(at, length));
        at += length;
    }
}

} // namespace

PageContent::PageContent(PdfFile& file, PdfFonts& fonts, PdfImages& images)
    : file_(file), fonts_(fonts), images_(images), shaper_(fonts) {}

void PageContent::flushIfFull() {
    if (out_.size() >= FlushSize) {
        file_.streamData(out_);
        out_.clear();
    }
}

void PageContent::write(int objectNumber, const Page& page) {
    pageHeight_ = page.height;
    lineWidth_ = 1;
    font_ = nullptr;
    emboldened_ = false;
    file_.beginStream(objectNumber, "");
    // Qt's default pen: square caps, bevelled joins.
    out_ = "2 J 2 j\n";
    fillColor_ = strokeColor_ = qRgb(0, 0, 0);
    for (const PageElement& element : page.elements) {
        background(element);
        if (element.kind == PageElement::Kind::Text)
            text(element);
        else if (element.kind == PageElement::Kind::Picture)
            picture(element);
        else
            stroke(element);
        flushIfFull();
    }
    file_.streamData(out_);
    out_.clear();
    file_.endStream();
}

void PageContent::setLineWidth(double width) {
    if (width != lineWidth_) {
        appendNumber(out_, width);
        out_ += " w\n";
        lineWidth_ = width;
    }
}

void PageContent::rectangle(const QRectF& r) {
    appendNumber(out_, r.left());
    out_ += ' ';
    appendNumber(out_, pageHeight_ - r.bottom());
    out_ += ' ';
    appendNumber(out_, r.width());
    out_ += ' ';
    appendNumber(out_, r.height());
    out_ += " re";
}

void PageContent::setColor(QRgb color, QRgb& current, const char* operatorName) {
    // Conditional colours switch on every other line: the 256 components are written once.
    static const std::array<std::string, 256> components = [] {
        std::array<std::string, 256> written;
        for (int part = 0; part < 256; ++part) {
            appendNumber(written[part], part / 255.0, 4);
            written[part] += ' ';
        }
        return written;
    }();
    const QRgb opaque = color | 0xff000000u;
    if (opaque == current)
        return;
    current = opaque;
    for (const int part : {qRed(color), qGreen(color), qBlue(color)})
        out_ += components[part];
    out_ += operatorName;
    out_ += '\n';
}

void PageContent::background(const PageElement& element) {
    if (qAlpha(element.background) == 0)
        return;
    setColor(element.background, fillColor_, "rg");
    rectangle(element.rect);
    out_ += " f\n";
}

void PageContent::stroke(const PageElement& element) {
    setLineWidth(element.lineWidth);
    setColor(element.color, strokeColor_, "RG");
    const QRectF& r = element.rect;
    if (element.kind == PageElement::Kind::Line) {
        appendNumber(out_, r.left());
        out_ += ' ';
        appendNumber(out_, pageHeight_ - r.top());
        out_ += " m ";
        appendNumber(out_, r.right());
        out_ += ' ';
        appendNumber(out_, pageHeight_ - r.bottom());
        out_ += " l S\n";
    } else {
        rectangle(r);
        out_ += " S\n";
    }
}

void PageContent::picture(const PageElement& element) {
    const QRectF drawn = pictureRect(element.rect, pictureSize(*element.picture), element.fit);
    const std::string& name = images_.name(element.picture, drawn.size());
    out_ += "q ";
    rectangle(element.rect);
    out_ += " W n\n";
    appendNumber(out_, drawn.width(), 3);
    out_ += " 0 0 ";
    appendNumber(out_, drawn.height(), 3);
    out_ += ' ';
    appendNumber(out_, drawn.left(), 3);
    out_ += ' ';
    appendNumber(out_, pageHeight_ - drawn.bottom(), 3);
    out_ += " cm /" + name + " Do Q\n";
}

void PageContent::text(const PageElement& element) {
    if (element.text.isEmpty())
        return;
    FontStyle& style = fonts_.style(element.font);
    const double size = style.font.size;
    // A text of one piece is shaped once; the pieces of a longer one again as they are written.
    const bool onePiece = element.text.size() <= TextPiece;
    const ShapedText* shaped = nullptr;
    double width = 0;
    bool actualText = false;
    LineMetrics line = style.line;
    forEachPiece(element.text, [&](const QString& piece) {
        shaped = &shaper_.shape(piece, style);
        width += shaped->width;
        actualText = actualText || shaped->needsActualText;
        line = tallestLine(*shaped, style, line);
    });

    const QRectF& r = element.rect;
    double x = r.left();
    if (element.align & Qt::AlignRight)
        x = r.right() - width;
    else if (element.align & Qt::AlignHCenter)
        x = r.left() + (r.width() - width) / 2;
    // Qt clips a text that does not fit its rectangle to it.
    constexpr double Tolerance = 0.001;
    const bool clip = width > r.width() + Tolerance || line.ascent + line.descent > r.height() + Tolerance;
    // Set outside the clip's q ... Q, so that what is set stays known after it.
    setColor(element.color, fillColor_, "rg");
    const QRgb strokeBefore = strokeColor_;
    const double widthBefore = lineWidth_;
    const FontProgram* fontBefore = font_;
    const double sizeBefore = fontSize_;
    if (clip) {
        out_ += "q ";
        rectangle(r);
        out_ += " W n\n";
    }
    // The element's text goes along as is where its glyphs are not its letters one by one, so that
    // readers extract and search it as written.
    if (actualText) {
        out_ += "/Span<</ActualText";
        out_ += textString(element.text.toStdU16String());
        out_ += ">>BDC\n";
    }
    out_ += "BT\n";
    textAtOrigin_ = true;
    const double baseline = pageHeight_ - r.top() - line.ascent;
    forEachPiece(element.text, [&](const QString& piece) {
        for (const GlyphRun& run : (onePiece ? *shaped : shaper_.shape(piece, style)).runs)
            glyphs(run, size, element.color, x, baseline);
    });
    out_ += "ET\n";
    if (actualText)
        out_ += "EMC\n";
    if (emboldened_) {
        out_ += "0 Tr\n";
        emboldened_ = false;
    }
    if (clip) {
        out_ += "Q\n";
        // The state before q comes back.
        strokeColor_ = strokeBefore;
        lineWidth_ = widthBefore;
        font_ = fontBefore;
        fontSize_ = sizeBefore;
    }
}

void PageContent::glyphs(const GlyphRun& run, double size, QRgb color, double& x, double y) {
    FontProgram& program = *run.font.program;
    if (font_ != &program || fontSize_ != size) {
        out_ += '/';
        out_ += program.resourceName();
        out_ += ' ';
        appendNumber(out_, size);
        out_ += " Tf\n";
        font_ = &program;
        fontSize_ = size;
    }
    if (run.font.embolden != emboldened_) {
        if (run.font.embolden) {
            setColor(color, strokeColor_, "RG"); // a synthetic bold strokes its glyphs
            setLineWidth(size * EmboldenStroke);
            out_ += "2 Tr\n";
        } else {
            out_ += "0 Tr\n";
        }
        emboldened_ = run.font.embolden;
    }
    const double scale = size / program.unitsPerEm();
    const auto moveTo = [&](double atX, double atY) {
        // A text object starts at the origin, unslanted: a move there needs no whole matrix.
        const bool fromOrigin = textAtOrigin_ && !run.font.oblique;
        if (!fromOrigin) {
            out_ += "1 0 ";
            appendNumber(out_, run.font.oblique ? ObliqueSlant : 0, 4);
            out_ += " 1 ";
        }
        appendNumber(out_, atX);
        out_ += ' ';
        appendNumber(out_, atY);
        out_ += fromOrigin ? " Td\n" : " Tm\n";
        textAtOrigin_ = false;
    };
    moveTo(x, y);
    std::size_t shown = 0;
    bool open = false;
    const auto close = [&] {
        if (open)
            out_ += ")]TJ\n";
        open = false;
        shown = 0;
        flushIfFull();
    };
    for (const PlacedGlyph& glyph : run.glyphs) {
        const bool displaced = glyph.xOffset != 0 || glyph.yOffset != 0;
        if (displaced) {
            close();
            moveTo(x + glyph.xOffset * scale, y + glyph.yOffset * scale);
        }
        if (!open) {
            out_ += "[(";
            open = true;
        }
        appendGlyphCode(out_, glyph.id);
        x += glyph.advance * scale;
        const std::int32_t drawn = run.nominal ? glyph.advance : program.advance(glyph.id);
        if (displaced) {
            close();
            moveTo(x, y);
        } else if (drawn != glyph.advance) {
            out_ += ')';
            appendNumber(out_, (drawn - glyph.advance) * 1000.0 / program.unitsPerEm(), 1);
            out_ += '(';
        }
        if (++shown == GlyphsPerShow)
            close();
    }
    close();
}

} // namespace qr::reportrt::pdf
