/*
 * A scroll area that keeps a PageStrip of page positions and a PagePictures cache, and paints only
 * the pages that meet the exposed rectangle. Pages come in through takeNewPages while the document
 * is still being laid out, and the first one fixes the fitted scale. Zoom and view size changes go
 * through rescale, which rebuilds the strip, drops the pictures and keeps the scrolled place on
 * the current page. scrollingToPage_ is set around scroll bar changes made in code so that
 * scrollContentsBy leaves the current page as chosen.
 */
#include "viewer/PageView.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace qr::viewer {

namespace {

// At 96 logical dpi this gives 96 / 72 ≈ 1.33 pixels per point at 100 %.
constexpr double PointsPerInch = 72;
constexpr int ScrollStep = 24;
constexpr int ShadowWidth = 2;
const QColor MatchColour(255, 214, 0, 90);
const QColor CurrentMatchColour(255, 128, 0, 120);

} // namespace

PageView::PageView(QWidget* parent) : QAbstractScrollArea(parent) {
    // Always there, so fitting the width does not make the bar come and go.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    verticalScrollBar()->setSingleStep(ScrollStep);
    horizontalScrollBar()->setSingleStep(ScrollStep);
    viewport()->setAutoFillBackground(false);
    setFocusPolicy(Qt::StrongFocus);
}

void PageView::setDocument(std::shared_ptr<const reportrt::PageDocument> document) {
    // A document is kept for later freeing only if none is waiting already. A second switch before
    // any page is drawn releases the intermediate document at once on the next line.
    if (!previous_)
        previous_ = std::move(document_);
    document_ = std::move(document);
    strip_.clear();
    pictures_.clear();
    matches_.clear();
    currentMatch_.reset();
    current_ = 0;
    updateScrollBars();
    viewport()->update();
    emit currentPageChanged(0);
}

void PageView::takeNewPages() {
    if (!document_)
        return;
    // Only pages numbered above those in the strip are appended. Nothing happens when the count
    // has not grown.
    const int before = strip_.count();
    for (int number = before + 1; number <= document_->pageCount(); ++number)
        strip_.append(document_->pageSize(number));
    if (strip_.count() == before)
        return;
    // On the first page the scale is set, because a fitted zoom measures page 1.
    if (before == 0) {
        current_ = 1;
        rescale(); // the first page sets the fitted scale
        emit currentPageChanged(1);
    }
    updateScrollBars();
    // The viewport in strip coordinates. It is repainted only if the span of new pages meets it.
    const QRect visible(-stripOrigin(), viewport()->size());
    if (visible.intersects(strip_.pageRect(before + 1).united(strip_.pageRect(strip_.count()))))
        viewport()->update();
}

void PageView::redrawPages() {
    pictures_.clear();
    viewport()->update();
}

double PageView::pixelsPerPointAt100() const {
    return logicalDpiY() / PointsPerInch;
}

double PageView::scaleFor(const Zoom& zoom) const {
    QSizeF page(595, 842); // A4, until a page is there to measure
    if (document_ && document_->pageCount() > 0)
        page = document_->pageSize(1);
    // The space left for a page once a margin is taken off each side.
    const QSizeF view = QSizeF(viewport()->size()) - QSizeF(2 * PageStrip::Margin, 2 * PageStrip::Margin);
    // The percentage times pixels per point at 100 % gives logical pixels per point, so 150 % at
    // 96 dpi gives 2.0.
    return zoom.effectivePercent(page, view, pixelsPerPointAt100()) / 100 * pixelsPerPointAt100();
}

double PageView::zoomPercent() const {
    return scaleFor(zoom_) / pixelsPerPointAt100() * 100;
}

void PageView::setZoom(Zoom zoom) {
    zoom_ = zoom;
    rescale();
}

void PageView::zoomIn() {
    // Steps from the percentage in use, so a fitted zoom becomes a fixed percentage near the
    // fitted one.
    setZoom(Zoom::at(zoomStepIn(zoomPercent())));
}

void PageView::zoomOut() {
    setZoom(Zoom::at(zoomStepOut(zoomPercent())));
}

void PageView::rescale() {
    const double scale = scaleFor(zoom_);
    // When the scale is unchanged, only zoomChanged is emitted.
    if (scale != strip_.scale()) {
        const bool onPage = current_ >= 1 && current_ <= strip_.count();
        const QRect before = onPage ? strip_.pageRect(current_) : QRect();
        // The fraction of the current page above the view's top. With value 500, page top 100 and
        // height 800 this is 0.5, so after doubling (top 200, height 1600) the value becomes 200 +
        // 800 = 1000.
        const double within = onPage && before.height() > 0
                                  ? double(verticalScrollBar()->value() - before.top()) / before.height()
                                  : 0;
        strip_.setScale(scale);
        pictures_.clear();
        // The range is updated first so the new value is not clamped to the old range.
        updateScrollBars();
        if (onPage) {
            const QRect after = strip_.pageRect(current_);
            scrollingToPage_ = true;
            verticalScrollBar()->setValue(after.top() +
                                          static_cast<int>(std::lround(within * after.height())));
            scrollingToPage_ = false;
        }
        viewport()->update();
    }
    emit zoomChanged();
}

void PageView::updateScrollBars() {
    const QSize content = strip_.size();
    const QSize view = viewport()->size();
    // The range is the content less the view, never below 0.
    horizontalScrollBar()->setRange(0, std::max(0, content.width() - view.width()));
    horizontalScrollBar()->setPageStep(view.width());
    verticalScrollBar()->setRange(0, std::max(0, content.height() - view.height()));
    verticalScrollBar()->setPageStep(view.height());
}

QPoint PageView::stripOrigin() const {
    const int spare = viewport()->width() - strip_.size().width();
    // A strip narrower than the viewport is centred and the horizontal bar is ignored. For a
    // viewport 1000 wide and a strip 616 wide, x is 192.
    return {spare > 0 ? spare / 2 : -horizontalScrollBar()->value(), -verticalScrollBar()->value()};
}

QRect PageView::pageRectInView(int number) const {
    return strip_.pageRect(number).translated(stripOrigin());
}

void PageView::setCurrent(int number) {
    if (number == current_)
        return;
    current_ = number;
    emit currentPageChanged(number);
}

void PageView::goToPage(int number) {
    if (strip_.count() == 0)
        return;
    number = std::clamp(number, 1, strip_.count());
    setCurrent(number);
    scrollingToPage_ = true;
    // Puts the page's top margin at the top of the view.
    verticalScrollBar()->setValue(strip_.pageRect(number).top() - PageStrip::Margin);
    scrollingToPage_ = false;
}

void PageView::showMatches(const std::vector<reportrt::TextMatch>& matches,
                           std::optional<reportrt::TextMatch> current) {
    matches_ = matches;
    currentMatch_ = current;
    // A match on a page not yet taken into the strip is not scrolled to, but every match is still
    // stored and repainted.
    if (current && current->page <= strip_.count()) {
        const QRect page = strip_.pageRect(current->page);
        // The match rectangle in points is scaled into strip pixels.
        const QRect match(page.topLeft() + (current->rect.topLeft() * strip_.scale()).toPoint(),
                          (current->rect.size() * strip_.scale()).toSize());
        const QRect visible(-stripOrigin(), viewport()->size());
        scrollingToPage_ = true;
        // Scrolls only along an axis where the match lies outside the view, and puts the match a
        // third of the way in.
        if (match.top() < visible.top() || match.bottom() > visible.bottom())
            verticalScrollBar()->setValue(match.top() - viewport()->height() / 3);
        if (match.left() < visible.left() || match.right() > visible.right())
            horizontalScrollBar()->setValue(match.left() - viewport()->width() / 3);
        scrollingToPage_ = false;
        // Set explicitly because the guarded scroll above does not choose a page.
        setCurrent(current->page);
    }
    viewport()->update();
}

void PageView::scrollContentsBy(int, int) {
    // The whole viewport is repainted, so dx and dy are not needed.
    viewport()->update();
    if (scrollingToPage_)
        return;
    const int top = verticalScrollBar()->value();
    const auto [first, last] = strip_.pagesBetween(top, top + viewport()->height());
    // Starts from the current page, so it stays current when no page is in view.
    int best = current_, bestHeight = -1;
    for (int number = first; number <= last; ++number) {
        const QRect page = strip_.pageRect(number);
        // The page showing the most rows of the view becomes current, and the earlier page wins
        // ties.
        const int seen = std::min(page.bottom(), top + viewport()->height()) - std::max(page.top(), top);
        if (seen > bestHeight)
            best = number, bestHeight = seen;
    }
    setCurrent(best);
}

void PageView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
    // Only fitted zooms depend on the viewport's size.
    if (zoom_.mode != Zoom::Mode::Percent)
        rescale();
}

void PageView::wheelEvent(QWheelEvent* event) {
    if (!(event->modifiers() & Qt::ControlModifier)) {
        QAbstractScrollArea::wheelEvent(event);
        return;
    }
    // One zoom step per event, whatever the size of the delta.
    if (event->angleDelta().y() > 0)
        zoomIn();
    else if (event->angleDelta().y() < 0)
        zoomOut();
    event->accept();
}

void PageView::drawMatches(QPainter& painter, int number, const QRect& pageRect) const {
    // Only the page takes part in the comparison, so matches_ must be sorted by page for
    // equal_range.
    reportrt::TextMatch pageStart;
    pageStart.page = number;
    const auto onPage = std::equal_range(
        matches_.begin(), matches_.end(), pageStart,
        [](const reportrt::TextMatch& a, const reportrt::TextMatch& b) { return a.page < b.page; });
    const double scale = strip_.scale();
    for (auto match = onPage.first; match != onPage.second; ++match) {
        const QRectF rect(QPointF(pageRect.topLeft()) + match->rect.topLeft() * scale,
                          match->rect.size() * scale);
        const bool current = currentMatch_ && *currentMatch_ == *match;
        painter.fillRect(rect, current ? CurrentMatchColour : MatchColour);
    }
}

void PageView::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    painter.fillRect(event->rect(), palette().color(QPalette::Dark));
    if (!document_)
        return;
    const QPoint origin = stripOrigin();
    // The exposed rows are turned into strip rows.
    const auto [first, last] =
        strip_.pagesBetween(event->rect().top() - origin.y(), event->rect().bottom() - origin.y());
    for (int number = first; number <= last; ++number) {
        const QRect page = strip_.pageRect(number).translated(origin);
        const QColor shadow = palette().color(QPalette::Shadow);
        // The shadows sit to the right and below, offset by their width.
        painter.fillRect(page.right() + 1, page.top() + ShadowWidth, ShadowWidth, page.height(), shadow);
        painter.fillRect(page.left() + ShadowWidth, page.bottom() + 1, page.width(), ShadowWidth, shadow);
        painter.save();
        // The clip keeps the picture and the match marks inside the page.
        painter.setClipRect(page);
        pictures_.draw(painter, page, event->rect(), number, document_->page(number), strip_.scale());
        drawMatches(painter, number, page);
        painter.restore();
    }
    // Once a page of the new document is painted, the old one is released after this paint event
    // instead of during it.
    if (previous_ && first >= 1)
        QTimer::singleShot(0, this, [this] { previous_.reset(); });
}

} // namespace qr::viewer
