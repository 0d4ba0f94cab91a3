#pragma once

#include "reportrt/layout/PageDocument.h"
#include "viewer/PagePictures.h"
#include "viewer/PageStrip.h"
#include "viewer/Zoom.h"

#include <QAbstractScrollArea>

#include <memory>
#include <optional>
#include <vector>

namespace qr::viewer {

// Shows the pages of a page document one below the other, scrolled continuously, at a zoom;
// only the pages in sight are drawn. Pages may still be arriving while it shows the first ones.
class PageView : public QAbstractScrollArea {
    Q_OBJECT

  public:
    explicit PageView(QWidget* parent = nullptr);

    void setDocument(std::shared_ptr<const reportrt::PageDocument> document);
    const reportrt::PageDocument* document() const { return document_.get(); }
    // Takes in the pages added to the document since the last call.
    void takeNewPages();
    // Draws every page again: finishing a document fills in its page counts.
    void redrawPages();

    int pageCount() const { return strip_.count(); }
    // The page the user is on: the one gone to, or after scrolling the one that fills most of the view.
    int currentPage() const { return current_; }
    void goToPage(int number);

    Zoom zoom() const { return zoom_; }
    void setZoom(Zoom zoom);
    // The percentage the pages are shown at now (a fitted zoom's too).
    double zoomPercent() const;
    void zoomIn();
    void zoomOut();

    // Marks every match and brings `current` into sight, marked more strongly.
    void showMatches(const std::vector<reportrt::TextMatch>& matches,
                     std::optional<reportrt::TextMatch> current);
    // Where page `number` is drawn in the viewport now.
    QRect pageRectInView(int number) const;

  signals:
    void currentPageChanged(int page);
    void zoomChanged();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void wheelEvent(QWheelEvent* event) override;

  private:
    double pixelsPerPointAt100() const;
    double scaleFor(const Zoom& zoom) const;
    // Scales the pages for the zoom and view size, keeping the place on the current page in sight.
    void rescale();
    void updateScrollBars();
    QPoint stripOrigin() const;
    void setCurrent(int number);
    void drawMatches(QPainter& painter, int number, const QRect& pageRect) const;

    std::shared_ptr<const reportrt::PageDocument> document_;
    // The pages shown before: freeing a large document takes a while, so it waits until the new
    // document's first page is on screen.
    std::shared_ptr<const reportrt::PageDocument> previous_;
    PageStrip strip_;
    PagePictures pictures_;
    Zoom zoom_;
    int current_ = 0;
    bool scrollingToPage_ = false;
    std::vector<reportrt::TextMatch> matches_;
    std::optional<reportrt::TextMatch> currentMatch_;
};

} // namespace qr::viewer
