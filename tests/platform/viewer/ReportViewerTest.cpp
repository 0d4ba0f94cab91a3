/*
 * Drives a shown ReportViewerWidget through the ViewerTest fixture. Each test fills the orders
 * database with makeOrders, opens the report and lays it out with view, then checks what the
 * widget shows. It finds child widgets and actions by their object names, and reads the page
 * number and count through the fixture's text helpers. The tests cover paging, the toolbar, zoom,
 * find, refresh, drawing and export, and each compares the view with what the laid-out
 * PageDocument holds.
 */
#include "platform/viewer/ViewerFixture.h"

#include "reportrt/layout/PagePainter.h"
#include "viewer/PageView.h"

#include "api/ExportFormats.h"
#include "api/ReportErrors.h"
#include "platform/reportrt/SqliteFixture.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QTest>
#include <QToolBar>

#include <map>

namespace qr::viewer::testing {
namespace {

// Looks the action up by object name among the viewer's children and fires it. A failed ASSERT
// here only returns from this helper, so the calling test goes on with its later checks.
void trigger(QWidget& viewer, const char* action) {
    auto* found = viewer.findChild<QAction*>(action);
    ASSERT_TRUE(found) << action;
    found->trigger();
}

// With 400 orders the layout gives several pages. The view's page count must equal the finished
// document's count, the number box starts at 1, and the count label reads "of N" with that count.
TEST_F(ViewerTest, ShowsEveryPageAndWhereTheUserIs) {
    makeOrders(400);
    view(openReport());
    EXPECT_TRUE(errors_.empty());
    const PageView& pages = viewer_->pageView();
    ASSERT_TRUE(pages.document() && pages.document()->isComplete());
    const int count = pages.document()->pageCount();
    EXPECT_GT(count, 5);
    EXPECT_EQ(pages.pageCount(), count);
    EXPECT_EQ(viewer_->viewCount(), 1);
    EXPECT_EQ(pageNumberText(), "1");
    EXPECT_EQ(pageCountText(), QStringLiteral("of %1").arg(count));
}

TEST_F(ViewerTest, ShowsTheParameterValuesTheReportWasRunWith) {
    makeOrders(40);
    view(openReport());
    // isVisibleTo checks visibility against the viewer rather than the screen, so the label counts
    // as hidden even though the viewer itself is shown.
    EXPECT_FALSE(viewer_->findChild<QLabel*>("parameterValues")->isVisibleTo(viewer_.get()))
        << "no parameters";

    // The parameters have defaults, so the report runs with them. The label shows each prompt
    // rather than the parameter name, and the currency value 1200 is expected as "1,200.00".
    selection = R"(<parameters>
        <parameter name="Region" type="text" prompt="Region"><default>Region 1</default></parameter>
        <parameter name="Least" type="currency" prompt="Amounts from"><default>1200</default></parameter>
      </parameters>
      <selectionFormula>{Orders.region} = {?Region} and {Orders.amount} &gt;= {?Least}</selectionFormula>)";
    view(openReport());
    EXPECT_TRUE(errors_.empty());
    const auto* shown = viewer_->findChild<QLabel*>("parameterValues");
    EXPECT_TRUE(shown->isVisibleTo(viewer_.get()));
    EXPECT_EQ(shown->text(), "Region: Region 1    Amounts from: 1,200.00");
}

// Each step acts and is then checked three ways: the current page, the number box, and that the
// page's top lies in the upper half of the viewport.
TEST_F(ViewerTest, GoesToPagesByButtonKeyAndNumber) {
    makeOrders(400);
    view(openReport());
    PageView& pages = viewer_->pageView();
    const int last = pages.pageCount();
    pages.setFocus();
    const struct {
        std::function<void()> step;
        int page;
    } steps[] = {
        {[&] { trigger(*viewer_, "nextPage"); }, 2},
        {[&] { QTest::keyClick(&pages, Qt::Key_PageDown); }, 3},
        {[&] { trigger(*viewer_, "lastPage"); }, last},
        {[&] { QTest::keyClick(&pages, Qt::Key_PageUp); }, last - 1},
        {[&] { QTest::keyClick(&pages, Qt::Key_Home); }, 1},
        {[&] { QTest::keyClick(&pages, Qt::Key_End); }, last},
        {[&] { trigger(*viewer_, "firstPage"); }, 1},
        {[&] {
             auto* number = viewer_->findChild<QLineEdit*>("pageNumber");
             number->setText("4");
             QTest::keyClick(number, Qt::Key_Return);
         },
         4},
        {[&] {
             // 999 is past the last page, and the expected result is the last page, not an error.
             auto* number = viewer_->findChild<QLineEdit*>("pageNumber");
             number->setText("999");
             QTest::keyClick(number, Qt::Key_Return);
         },
         last},
    };
    // The steps run in order, and each one starts from the page the previous step left.
    for (const auto& step : steps) {
        step.step();
        EXPECT_EQ(pages.currentPage(), step.page);
        EXPECT_EQ(pageNumberText(), QString::number(step.page));
        // The page gone to is the one in sight.
        EXPECT_LT(pages.pageRectInView(step.page).top(), pages.viewport()->height() / 2) << step.page;
    }
    // Scrolling by hand makes the page that fills the view the current one.
    pages.verticalScrollBar()->setValue(pages.pageRectInView(2).top() - pages.pageRectInView(1).top());
    // The scroll value set just before this is the distance between the tops of pages 1 and 2,
    // which brings page 2 to where page 1 was, so page 2 should become current.
    EXPECT_EQ(pages.currentPage(), 2);
    EXPECT_EQ(pageNumberText(), "2");
}

// The named actions found must match the map exactly, so a command that is added, dropped or given
// a different key fails. Keys are compared in PortableText, while the tip must hold the key's
// NativeText form.
TEST_F(ViewerTest, EveryToolbarCommandIsAnIconWithATipThatNamesItsKey) {
    auto* toolBar = viewer_->findChild<QToolBar*>("viewerToolBar");
    ASSERT_TRUE(toolBar);
    const std::map<QString, QString> keys{
        {"firstPage", "Home"}, {"previousPage", "PgUp"}, {"nextPage", "PgDown"}, {"lastPage", "End"},
        {"zoomOut", "Ctrl+-"}, {"zoomIn", "Ctrl++"},     {"find", "Ctrl+F"},     {"print", "Ctrl+P"},
        {"export", ""},        {"refresh", "F5"},
    };
    std::map<QString, QString> shown;
    for (QAction* action : toolBar->actions()) {
        // Separators and actions without an object name are not commands and are left out of the
        // comparison.
        if (action->isSeparator() || action->objectName().isEmpty())
            continue;
        const QString name = action->objectName();
        EXPECT_FALSE(action->icon().pixmap(16, 16).isNull()) << name.toStdString() << " has no icon";
        const QString key = action->shortcut().toString(QKeySequence::PortableText);
        EXPECT_TRUE(action->toolTip().startsWith(action->text())) << name.toStdString();
        if (!key.isEmpty()) {
            EXPECT_TRUE(action->toolTip().contains(action->shortcut().toString(QKeySequence::NativeText)))
                << action->toolTip().toStdString();
        }
        shown[name] = key;
    }
    // Export has no shortcut, so its entry in the map is the empty string.
    EXPECT_EQ(shown, keys);
    EXPECT_EQ(toolBar->toolButtonStyle(), Qt::ToolButtonIconOnly) << "the commands show words";
}

// At 100 % a page is drawn at its width in points times the screen's logical dpi over 72. For
// example, a page 600 points wide at 96 dpi is 800 pixels wide.
TEST_F(ViewerTest, ZoomChangesTheDrawnSize) {
    makeOrders(200);
    view(openReport());
    PageView& pages = viewer_->pageView();
    const double pagePoints = pages.document()->page(1).width;
    const double atHundred = pagePoints * pages.logicalDpiX() / 72.0;
    const auto width = [&] { return pages.pageRectInView(1).width(); };

    pages.setZoom(Zoom::at(100));
    EXPECT_NEAR(width(), atHundred, 1);
    // Zooming in from 100 is expected to give 125 %. Two Ctrl+- steps then give 100 and 75, and a
    // Ctrl wheel turn of 120 goes back up to 100.
    trigger(*viewer_, "zoomIn");
    EXPECT_NEAR(width(), atHundred * 1.25, 1);
    pages.setFocus();
    QTest::keyClick(&pages, Qt::Key_Minus, Qt::ControlModifier);
    QTest::keyClick(&pages, Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_NEAR(width(), atHundred * 0.75, 1);
    QWheelEvent wheel(QPointF(50, 50), pages.mapToGlobal(QPointF(50, 50)), {}, QPoint(0, 120), Qt::NoButton,
                      Qt::ControlModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(pages.viewport(), &wheel);
    EXPECT_NEAR(width(), atHundred, 1);
    // Asking for 1000 % is expected to stop at 400 %.
    pages.setZoom(Zoom::at(1000));
    EXPECT_NEAR(width(), atHundred * 4, 1) << "zoom stops at 400 %";

    pages.setZoom(Zoom::fitWidth());
    // Fit width leaves PageStrip::Margin on each side of the page, and fit page does the same in
    // height.
    EXPECT_NEAR(width(), pages.viewport()->width() - 2 * PageStrip::Margin, 1);
    pages.setZoom(Zoom::fitPage());
    EXPECT_NEAR(pages.pageRectInView(1).height(), pages.viewport()->height() - 2 * PageStrip::Margin, 1);
    EXPECT_EQ(viewer_->findChild<QComboBox*>("zoom")->currentText(), "Fit page");
}

// Find runs on the laid-out document, and each Return in the text box moves to the next match and
// updates the status label.
TEST_F(ViewerTest, FindLandsOnTheMatchAndSaysWhenThereIsNone) {
    makeOrders(400);
    view(openReport());
    PageView& pages = viewer_->pageView();
    const reportrt::PageDocument& document = *pages.document();
    auto* text = viewer_->findChild<QLineEdit*>("findText");
    auto* status = viewer_->findChild<QLabel*>("findStatus");

    trigger(*viewer_, "find");
    EXPECT_TRUE(text->isVisible());
    // Only one customer is named exactly "Customer 377", so the status should read "Match 1 of 1"
    // and the view should land on a later page.
    text->setText("Customer 377");
    QTest::keyClick(text, Qt::Key_Return);
    const int page = pages.currentPage();
    EXPECT_GT(page, 1);
    // The match is the element holding that customer, and its rectangle lies on the element's text.
    bool onPage = false;
    // On the page gone to, the element holding that text must contain the centre of the match
    // rectangle that findAll returns.
    for (const reportrt::PageElement& element : document.page(page).elements) {
        if (element.text == "Customer 377") {
            onPage = true;
            EXPECT_TRUE(
                element.rect.contains(pages.document()->findAll("Customer 377").front().rect.center()));
        }
    }
    EXPECT_TRUE(onPage);
    EXPECT_EQ(status->text(), "Match 1 of 1");
    EXPECT_TRUE(pages.viewport()->rect().intersects(pages.pageRectInView(page)));

    // "Customer 1" is in Customer 1, 10 to 19, 100 to 199: stepping back from the first wraps to the last.
    text->setText("customer 1");
    // Going to the first page first makes the first match found "Match 1".
    trigger(*viewer_, "firstPage");
    QTest::keyClick(text, Qt::Key_Return);
    EXPECT_EQ(status->text(), "Match 1 of 111");
    // Shift+Return steps back from the first match and wraps round to match 111, on the page of
    // findAll's last match.
    QTest::keyClick(text, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(status->text(), "Match 111 of 111");
    EXPECT_EQ(pages.currentPage(), document.findAll("customer 1").back().page);

    text->setText("Nobody");
    QTest::keyClick(text, Qt::Key_Return);
    EXPECT_EQ(status->text(), QStringLiteral("No match for \u201cNobody\u201d"));
}

TEST_F(ViewerTest, RefreshReadsTheDataAgainAndKeepsThePage) {
    makeOrders(400);
    view(openReport());
    // The user is on page 3 when the database is changed under the open report.
    viewer_->pageView().goToPage(3);
    reportrt::testing::makeSqliteFile(path("orders.db"),
                                      {"UPDATE orders SET customer = 'Renamed' WHERE id = 2"});
    // Refresh must read the rows again, because the renamed customer can only come from the
    // database. The page the user was on is kept.
    viewer_->refresh();
    waitForLayout();
    EXPECT_TRUE(errors_.empty());
    EXPECT_EQ(viewer_->pageView().currentPage(), 3);
    EXPECT_EQ(viewer_->pageView().document()->findAll("Renamed").size(), 1u);

    // Fewer pages than the one the user was on: the last one.
    viewer_->pageView().goToPage(viewer_->pageView().pageCount());
    // Deleting every order past id 60 leaves fewer pages than the one shown. The current page then
    // falls back to the new last page, and the count label follows the new count.
    reportrt::testing::makeSqliteFile(path("orders.db"), {"DELETE FROM orders WHERE id > 60"});
    viewer_->refresh();
    waitForLayout();
    EXPECT_EQ(viewer_->pageView().currentPage(), viewer_->pageView().pageCount());
    EXPECT_EQ(pageCountText(), QStringLiteral("of %1").arg(viewer_->pageView().pageCount()));
}

TEST_F(ViewerTest, DrawsPagesAsThePagePainterDoes) {
    makeOrders(100);
    // The size is chosen so that page 1 fits wholly in the viewport at 100 %, which the ASSERT
    // below checks before grabbing.
    viewer_->resize(1000, 1400);
    PageView& pages = viewer_->pageView();
    pages.setZoom(Zoom::at(100));
    // Page 1 is drawn before the last page is laid out, and again once its page count is known.
    view(openReport());
    const QRect area = pages.pageRectInView(1);
    ASSERT_TRUE(pages.viewport()->rect().contains(area));
    // Both images are RGB32, so the comparison below is pixel by pixel.
    const QImage shown = pages.viewport()->grab(area).toImage().convertToFormat(QImage::Format_RGB32);

    // The same page drawn directly, at 100 % of the screen's size of a point.
    const reportrt::Page& page = pages.document()->page(1);
    // One point is dpi / 72 pixels, for example 96 / 72 ≈ 1.33, which is the same scale the view
    // uses at 100 %.
    const double scale = pages.logicalDpiY() / 72.0;
    QImage painted(area.size(), QImage::Format_RGB32);
    painted.fill(Qt::white);
    painted.setDotsPerMeterX(2835); // 72 dpi: a font point is one unit, as on paper
    painted.setDotsPerMeterY(2835);
    QPainter painter(&painted);
    painter.scale(scale, scale);
    reportrt::PagePainter().paint(painter, page);
    painter.end();
    // Any difference in drawing between the view and PagePainter, down to one pixel, fails here.
    EXPECT_EQ(shown, painted);
}

TEST_F(ViewerTest, ExportsThePagesShownWithoutReadingTheDataAgain) {
    makeOrders(200);
    view(openReport());
    // With the database file gone, the export can only succeed from the pages already laid out.
    ASSERT_TRUE(QFile::remove(path("orders.db")));
    // The scripted dialog answers with PDF and a file path, in place of asking the user.
    dialogs_->exportChoice =
        reportrt::ExportChoice{static_cast<int>(runtime::ExportFormatType::Pdf), path("shown.pdf")};
    viewer_->exportReport();
    EXPECT_TRUE(errors_.empty()) << errors_.front().description();
    EXPECT_GT(QFileInfo(path("shown.pdf")).size(), 0);

    // Cancelling the runtime's dialog comes back as the runtime's error, not as an exception.
    dialogs_->exportChoice.reset();
    // With no choice set, chooseExport returns nothing. The viewer must report this as exactly one
    // Cancelled error through its handler.
    viewer_->exportReport();
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_EQ(errors_.front().number(), runtime::errors::Cancelled);
}

} // namespace
} // namespace qr::viewer::testing
