#include "reportrt/layout/TextWrap.h"

#include "reportrt/layout/ComplexScripts.h"

#include <QTextBoundaryFinder>

#include <algorithm>

namespace qr::reportrt {

namespace {

// Rounding in the writers' own sums never makes a line that fits here overflow there.
constexpr double Tolerance = 0.001;

bool breaksLine(QChar c) {
    return c == '\n' || c == '\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

qsizetype endOfContent(QStringView text) {
    qsizetype end = text.size();
    while (end > 0 && text[end - 1].isSpace())
        --end;
    return end;
}

// Lays out the paragraphs of one text, line by line.
class LineBreaker {
  public:
    LineBreaker(double width, qsizetype maxCharacters, const FontDef& font, TextMeasure& measure,
                std::size_t maxLines)
        : width_(width), maxCharacters_(maxCharacters), font_(font), measure_(measure), maxLines_(maxLines) {}

    bool full() const { return lines_.size() >= maxLines_; }

    void paragraph(const QString& text) {
        if (endOfContent(text) == 0) {
            addLine(QString());
            return;
        }
        // Widths of plain text add up glyph by glyph; shaped text is measured again as a whole line.
        shaped_ = needsShaping(text);
        QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, text);
        qsizetype start = 0, lineStart = 0, lineEnd = 0; // lineEnd: after the line's last word
        double lineWidth = 0;
        const auto newLineAt = [&](qsizetype at) {
            start = lineStart = lineEnd = at;
            lineWidth = 0;
        };
        while (!full()) {
            if (start >= text.size()) {
                if (lineEnd == lineStart)
                    return;
                const qsizetype rest = finishLine(text, lineStart, lineEnd);
                if (rest < 0)
                    return;
                newLineAt(rest);
                continue;
            }
            breaks.setPosition(start);
            qsizetype end = breaks.toNextBoundary();
            if (end < 0)
                end = text.size();
            const QStringView segment = QStringView(text).sliced(start, end - start);
            const qsizetype content = endOfContent(segment);
            const double wordWidth = widthOf(segment.first(content));
            if (lineEnd > lineStart && !fits(lineWidth + wordWidth, start + content - lineStart)) {
                const qsizetype rest = finishLine(text, lineStart, lineEnd);
                newLineAt(rest < 0 ? start : rest);
                continue;
            }
            if (lineEnd == lineStart && !fits(wordWidth, start + content - lineStart)) {
                lineStart = breakWord(text, start, start + content);
                lineWidth = widthOf(QStringView(text).sliced(lineStart, start + content - lineStart));
            } else {
                lineWidth += wordWidth;
            }
            lineEnd = start + content;
            // The spaces after a word count only when another word follows on the line.
            lineWidth += widthOf(segment.sliced(content));
            start = end;
        }
    }

    std::vector<WrappedLine> take() { return std::move(lines_); }

  private:
    // A font of no size measures nothing: the count of characters still bounds a line.
    bool fits(double width, qsizetype characters) const {
        return width <= width_ + Tolerance && characters <= maxCharacters_;
    }

    double widthOf(QStringView text) {
        return text.isEmpty() ? 0 : measure_.measure(text.toString(), font_).width;
    }

    void addLine(const QString& line) { lines_.push_back({line, measure_.measure(line, font_).height}); }

    // Ends the line [start, end). Shaped text that turns out wider than its estimate gives back its
    // last words: then returns where they start, else -1.
    qsizetype finishLine(const QString& text, qsizetype start, qsizetype end) {
        QString line = text.mid(start, end - start);
        TextExtent extent = measure_.measure(line, font_);
        if (shaped_ && extent.width > width_ + Tolerance) {
            QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, line);
            breaks.toEnd();
            for (qsizetype at = breaks.toPreviousBoundary(); at > 0; at = breaks.toPreviousBoundary()) {
                const QString shorter = line.first(endOfContent(QStringView(line).first(at)));
                const TextExtent shorterExtent = measure_.measure(shorter, font_);
                if (shorterExtent.width <= width_ + Tolerance && !shorter.isEmpty()) {
                    lines_.push_back({shorter, shorterExtent.height});
                    return start + at;
                }
            }
        }
        lines_.push_back({std::move(line), extent.height});
        return -1;
    }

    // Fills whole lines with the characters of a word too wide for one; returns where its last,
    // unfinished line starts.
    qsizetype breakWord(const QString& text, qsizetype start, qsizetype end) {
        const QString word = text.mid(start, end - start);
        QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, word);
        qsizetype lineStart = 0;
        double lineWidth = 0;
        for (qsizetype at = 0; at < word.size() && !full();) {
            const qsizetype next = graphemes.toNextBoundary();
            const double graphemeWidth = widthOf(QStringView(word).mid(at, next - at));
            if (at > lineStart && !fits(lineWidth + graphemeWidth, next - lineStart)) {
                addLine(word.mid(lineStart, at - lineStart));
                lineStart = at;
                lineWidth = 0;
            }
            lineWidth += graphemeWidth;
            at = next;
        }
        return start + lineStart;
    }

    double width_;
    qsizetype maxCharacters_;
    const FontDef& font_;
    TextMeasure& measure_;
    std::size_t maxLines_;
    bool shaped_ = false;
    std::vector<WrappedLine> lines_;
};

} // namespace

std::vector<WrappedLine> wrapText(const QString& text, double width, const FontDef& font,
                                  TextMeasure& measure, std::size_t maxLines) {
    // No glyph is narrower than a fifth of its size: a line never holds more characters than this.
    const double narrowestGlyph = std::max(font.size, 1.0) / 5;
    const auto perLine = static_cast<qsizetype>(std::max(width, 0.0) / narrowestGlyph) + 2;
    const qsizetype readable = std::min<qsizetype>(text.size(), perLine * static_cast<qsizetype>(maxLines));
    LineBreaker breaker(width, perLine, font, measure, maxLines);
    qsizetype start = 0;
    while (start < readable && !breaker.full()) {
        qsizetype end = start;
        while (end < readable && !breaksLine(text[end]))
            ++end;
        breaker.paragraph(text.mid(start, end - start));
        // A carriage return and line feed are one break.
        start = end + (end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n' ? 2 : 1);
    }
    return breaker.take();
}

} // namespace qr::reportrt
