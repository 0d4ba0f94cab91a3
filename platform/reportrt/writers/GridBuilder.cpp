/*
 * Builds the rows and columns that the table-like writers share. The constructor gathers the left
 * edge of every text or picture object in the report and its subreports, leaving out page footers.
 * It sorts those edges and merges the ones within the tolerance into column starts. rows() sorts
 * one page's kept elements by top, opens a new row when an element lies more than the tolerance
 * below the current row's top, and places each element in the column its left edge falls in. Calls
 * must come page by page in order, because only the first call keeps the page header.
 */
#include "reportrt/writers/GridBuilder.h"

#include "reportrt/common/ValueFormat.h"
#include "reportrt/layout/Paginator.h"

#include <algorithm>

namespace qr::reportrt {

namespace {

// Positions closer than this are the same row or column.
constexpr double Tolerance = 3;

// The markup formats cannot carry control characters (XML 1.0 forbids them), so data holding one
// would give a document its readers refuse; they show as U+FFFD instead.
QString markupSafe(const QString& text) {
    QString safe = text;
    for (qsizetype i = 0; i < safe.size(); ++i) {
        const char16_t c = safe[i].unicode();
        // A valid surrogate pair is skipped whole; a lone surrogate falls through and is replaced,
        // like U+FFFE and U+FFFF.
        if (QChar::isHighSurrogate(c) && i + 1 < safe.size() && safe[i + 1].isLowSurrogate()) {
            ++i;
            continue;
        }
        // Tab, LF and CR are the only characters below 0x20 that survive.
        const bool control = c < 0x20 && c != '\t' && c != '\n' && c != '\r';
        if (control || c == 0xFFFE || c == 0xFFFF || QChar::isSurrogate(c))
            safe[i] = QChar::ReplacementCharacter;
    }
    return safe;
}

// The first line of a text that grew holds the whole text, line breaks and all, as its value.
QString wholeText(const PageElement& element) {
    return element.grown == GrownLine::First ? formatValue(element.value, element.format) : element.text;
}

bool holdsText(ObjectDef::Type type) {
    return type != ObjectDef::Type::Line && type != ObjectDef::Type::Box &&
           type != ObjectDef::Type::Subreport;
}

void collectStarts(const ReportDefinition& report, double offset, QList<double>& starts) {
    for (const SectionDef& section : report.sections) {
        if (section.kind == SectionDef::Kind::PageFooter)
            continue;
        for (const ObjectDef& object : section.objects) {
            if (holdsText(object.type))
                starts.append(offset + object.x);
            // A subreport object adds no start of its own. Instead its definition is walked with
            // the object's x added: a subreport at x=100 whose field sits at x=20 adds the start
            // left+120. Every subreport with a matching name is walked.
            if (object.type != ObjectDef::Type::Subreport)
                continue;
            for (const SubreportDef& subreport : report.subreports)
                if (subreport.name == object.subreportName)
                    collectStarts(subreport.definition, offset + object.x, starts);
        }
    }
}

} // namespace

GridBuilder::GridBuilder(const ReportDefinition& report, bool columnHeadings)
    : columnHeadings_(columnHeadings) {
    const PageFrame frame = pageFrame(report.page);
    QList<double> starts;
    collectStarts(report, frame.left, starts);
    std::sort(starts.begin(), starts.end());
    // Each start is compared with the last start kept, not the previous raw one. With a tolerance
    // of 3, the sorted starts 36, 38, 40 and 90 give columns at 36, 40 and 90.
    for (double start : starts)
        if (starts_.isEmpty() || start - starts_.back() > Tolerance)
            starts_.append(start);
    // A report with no text or picture objects still gets one column at the left margin, so
    // starts_ is never empty for columnWidth and columnOf.
    if (starts_.isEmpty())
        starts_.append(frame.left);
    right_ = frame.width - report.page.marginRight;
}

double GridBuilder::columnWidth(int column) const {
    // The last column runs to the right margin. Every width is at least 12 points, even when a
    // start lies past the margin.
    const double end = column + 1 < starts_.size() ? starts_[column + 1] : right_;
    return std::max(end - starts_[column], 12.0);
}

int GridBuilder::columnOf(double x) const {
    // This finds the last start at or before x plus the tolerance, so an element up to 3 points
    // left of a start still lands in that column; anything further left than the first start
    // becomes column 0.
    const auto after = std::upper_bound(starts_.begin(), starts_.end(), x + Tolerance);
    return std::max(0, static_cast<int>(after - starts_.begin()) - 1);
}

std::vector<GridRow> GridBuilder::rows(const Page& page) {
    // firstPage_ is cleared on every call, so page header elements survive only on the first page
    // and only when headings were asked for.
    const bool keepHeader = columnHeadings_ && firstPage_;
    firstPage_ = false;
    std::vector<const PageElement*> texts;
    for (const PageElement& element : page.elements) {
        const bool wanted =
            element.role == BandRole::PageHeader ? keepHeader : element.role != BandRole::PageFooter;
        // A text that grew is one cell, made from its first line.
        if (wanted && element.grown != GrownLine::Next &&
            (element.kind == PageElement::Kind::Text || element.kind == PageElement::Kind::Picture))
            texts.push_back(&element);
    }
    // stable_sort keeps page order among elements with equal tops, and that order decides how
    // texts in one cell are joined.
    std::stable_sort(texts.begin(), texts.end(), [](const PageElement* a, const PageElement* b) {
        return a->rect.top() < b->rect.top();
    });
    std::vector<GridRow> rows;
    double rowTop = 0;
    for (const PageElement* element : texts) {
        // A row's top is its first element's top. Later elements join it while they are within the
        // tolerance of that top, so a slow drift of tops does not chain rows together.
        if (rows.empty() || element->rect.top() - rowTop > Tolerance) {
            rows.push_back(GridRow{element->role, {}});
            rowTop = element->rect.top();
        }
        std::vector<GridCell>& cells = rows.back().cells;
        const int column = columnOf(element->rect.left());
        const auto at =
            std::find_if(cells.begin(), cells.end(), [&](const GridCell& c) { return c.column >= column; });
        const bool taken = at != cells.end() && at->column == column;
        GridCell& cell = taken ? *at : *cells.insert(at, GridCell{column, element, {}, nullptr});
        // A picture fills only the picture slot, and a later picture replaces an earlier one. A
        // second text in a text cell is added after a space. A cell first opened by a picture
        // takes the next text as its element.
        if (element->kind == PageElement::Kind::Picture) {
            cell.picture = element;
        } else if (taken && cell.element->kind == PageElement::Kind::Text) {
            cell.text += ' ' + markupSafe(wholeText(*element));
        } else {
            cell.element = element;
            cell.text = markupSafe(wholeText(*element));
        }
    }
    return rows;
}

} // namespace qr::reportrt
