/*
 * Turns the bands a filler hands on into pages. place takes a unit of bands that belong together
 * and opens a page when none is open or a break was asked for. If the unit would cross the footer
 * on a page that already has body, it moves to a fresh page. It then places each band, cutting
 * bands that carry break points across pages. The page being built, the running y_ and the
 * pageOpen_, pageHasBody_, breakPending_ and headerPending_ flags carry state between calls, and
 * finish must come last so that the final page is handed on.
 */
#include "reportrt/layout/Paginator.h"

#include "api/Error.h"
#include "api/ReportErrors.h"
#include "reportrt/common/RuntimeSource.h"
#include "reportrt/layout/BandSplit.h"

#include <QPageSize>

#include <algorithm>

namespace qr::reportrt {

namespace {

// Any other paper name, including an empty one, gives A4.
QPageSize::PageSizeId pageSizeId(const QString& paper) {
    if (paper == QLatin1String("A3"))
        return QPageSize::A3;
    if (paper == QLatin1String("A5"))
        return QPageSize::A5;
    if (paper == QLatin1String("Letter"))
        return QPageSize::Letter;
    if (paper == QLatin1String("Legal"))
        return QPageSize::Legal;
    return QPageSize::A4;
}

} // namespace

PageFrame pageFrame(const PageSetup& setup) {
    // In points, for example A4 is 595 x 842, and landscape swaps the two.
    QSizeF size = QPageSize(pageSizeId(setup.paper)).size(QPageSize::Point);
    if (setup.landscape)
        size.transpose();
    // bottom is where the bottom margin begins: on A4 with a bottom margin of 36 it is 842 - 36 =
    // 806. The right margin is checked but not kept.
    PageFrame frame{size.width(), size.height(), setup.marginLeft, setup.marginTop,
                    size.height() - setup.marginBottom};
    const bool negative =
        setup.marginLeft < 0 || setup.marginRight < 0 || setup.marginTop < 0 || setup.marginBottom < 0;
    // Refused when any margin is negative, when nothing is left between top and bottom, or when
    // the left and right margins together reach the paper's width.
    if (negative || frame.bottom <= frame.top || setup.marginLeft + setup.marginRight >= size.width())
        throw Error(
            runtime::errors::ReportLoadFailed, RuntimeSource,
            QStringLiteral("the page margins leave no room on %1 paper").arg(setup.paper).toStdString());
    return frame;
}

Paginator::Paginator(const PageFrame& frame, PageBands pageBands, double headerHeight, double footerHeight,
                     PageSink sink)
    : frame_(frame), pageBands_(std::move(pageBands)), headerHeight_(headerHeight),
      footerHeight_(footerHeight), sink_(std::move(sink)) {}

double Paginator::bodyCapacity() const {
    // For example, top 36, bottom 806, header 50 and footer 30 leave 806 - 30 - 36 - 50 = 690
    // points.
    return frame_.bottom - footerHeight_ - frame_.top - headerHeight_;
}

void Paginator::place(std::vector<Band>&& unit) {
    // A page is started before the first unit and after a band asked for a break; a page still
    // open is ended first.
    if (!pageOpen_ || breakPending_) {
        if (pageOpen_)
            endPage();
        startPage();
    }
    const double unitHeight = totalHeight(unit);
    const double bodyBottom = frame_.bottom - footerHeight_;
    // A band that may be cut fills the page before going on to the next.
    const bool cuts = unit.size() == 1 && !unit.front().breaks.empty();
    // A unit moves to a new page only when this page already has body, the unit would cross the
    // footer, and it fits a page's body. A unit taller than a page starts where it is, since
    // moving it would not help.
    if (!cuts && pageHasBody_ && y_ + unitHeight > bodyBottom && unitHeight <= bodyCapacity()) {
        endPage();
        startPage();
    }
    for (Band& band : unit) {
        // The page header goes in before the first band not marked abovePageHeader, so a report
        // header can stand above it on the first page.
        if (!band.abovePageHeader)
            placePageHeader();
        if (!band.breaks.empty()) {
            placeCut(std::move(band));
            continue;
        }
        // A band taller than a whole page is placed anyway, overflowing, rather than looping.
        if (pageHasBody_ && y_ + band.height > bodyBottom)
            turnPage();
        putBody(std::move(band));
    }
}

void Paginator::placeCut(Band&& band) {
    constexpr double Tolerance = 0.001;
    const double bodyBottom = frame_.bottom - footerHeight_;
    // The tolerance keeps floating-point rounding from pushing a band that fits exactly onto
    // another page.
    while (y_ + band.height > bodyBottom + Tolerance) {
        // breaks holds cut offsets in ascending order, and upper_bound finds the first one beyond
        // the room left, so the one before it is the deepest cut that fits. For example, with 100
        // points left and breaks {40, 90, 130}, the cut is at 90.
        const auto fits =
            std::upper_bound(band.breaks.begin(), band.breaks.end(), bodyBottom - y_ + Tolerance);
        if (fits == band.breaks.begin()) {
            // Not even its first piece fits an empty page: it overflows there.
            if (!pageHasBody_)
                break;
            // On a page that already has body, a fresh page gives the piece the whole body to try
            // again.
            turnPage();
            continue;
        }
        // The piece above the cut stays in band and the rest comes back from splitBand to be
        // placed on the next page.
        Band rest = splitBand(band, *std::prev(fits));
        putBody(std::move(band));
        turnPage();
        band = std::move(rest);
    }
    putBody(std::move(band));
}

void Paginator::turnPage() {
    endPage();
    startPage();
    // Only the first page has anything above its page header.
    placePageHeader();
}

void Paginator::putBody(Band&& band) {
    const double height = band.height;
    const bool breakAfter = band.breakAfter;
    put(std::move(band), y_);
    y_ += height;
    // A zero-height band marks the page as used only when it asks for a break after it.
    pageHasBody_ = pageHasBody_ || height > 0 || breakAfter;
    breakPending_ = breakPending_ || breakAfter;
}

void Paginator::finish() {
    // A report that placed no band still gets one page, with its header and footer.
    if (!pageOpen_)
        startPage();
    endPage();
}

void Paginator::startPage() {
    // Numbers follow the previous page's number. Elements are reserved to the last page's count.
    page_ = Page{page_.number + 1, frame_.width, frame_.height, {}, {}};
    page_.elements.reserve(lastPageElements_);
    pageOpen_ = true;
    pageHasBody_ = false;
    breakPending_ = false;
    y_ = frame_.top;
    headerPending_ = true;
}

void Paginator::placePageHeader() {
    if (!headerPending_)
        return;
    headerPending_ = false;
    for (Band& band : pageBands_(BandRole::PageHeader)) {
        const double height = band.height;
        put(std::move(band), y_);
        y_ += height;
    }
}

void Paginator::endPage() {
    // A page ended before any body still gets its page header ahead of the footer.
    placePageHeader();
    // Footer bands stack downwards from the space reserved for them above the bottom margin.
    double y = frame_.bottom - footerHeight_;
    for (Band& band : pageBands_(BandRole::PageFooter)) {
        const double height = band.height;
        put(std::move(band), y);
        y += height;
    }
    pageOpen_ = false;
    lastPageElements_ = page_.elements.size();
    sink_(std::move(page_));
    // A moved-from vector is valid but unspecified, so it is cleared before the next page reuses
    // it.
    page_.elements.clear();
}

void Paginator::put(Band&& band, double y) {
    // A field's index counts within its band, so its place on the page is the page's element count
    // before this band's elements are appended, plus that index.
    for (const auto& [index, field] : band.pageFields) {
        band.elements[index].text = pageFieldText(*field);
        if (showsPageCount(*field))
            page_.pendingPageCount.push_back(static_cast<int>(page_.elements.size() + index));
    }
    for (PageElement& element : band.elements) {
        // Band elements are measured from the band's top and the frame's left edge; the
        // translation puts them on the page.
        element.rect.translate(frame_.left, y);
        page_.elements.push_back(std::move(element));
    }
}

bool Paginator::showsPageCount(const ObjectDef& field) {
    return field.special == QLatin1String("totalPages") || field.special == QLatin1String("pageNofM");
}

QString Paginator::pageFieldText(const ObjectDef& field) const {
    // The page count is not known yet, so totalPages shows "?" and pageNofM shows "Page N of ?".
    // Any other page field shows the page number.
    if (field.special == QLatin1String("totalPages"))
        return QStringLiteral("?");
    if (field.special == QLatin1String("pageNofM"))
        return QStringLiteral("Page %1 of ?").arg(page_.number);
    return QString::number(page_.number);
}

} // namespace qr::reportrt
