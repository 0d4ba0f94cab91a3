/*
 * Drives the whole viewer window against a report whose record supply the test can hold back and
 * then let on with letOn. It checks that the window stays usable while layout is paused. Each test
 * opens a report, calls viewReport and polls the event loop until the report is held. It then acts
 * through keys and the page field before releasing the report. Jumps beyond the last page,
 * cancelling a pending jump, and a refresh asked while the parameter form is open are covered too.
 */
#include "platform/viewer/HeldReport.h"
#include "platform/viewer/ViewerFixture.h"

#include "reportrt/ReportApplication.h"
#include "viewer/PageView.h"

#include <QAction>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTest>

namespace qr::viewer::testing {
namespace {

class ViewerWhileLayingOut : public ViewerTest {
  public:
    // Lets the window's events run until `done`, bounded.
    static bool waitFor(const std::function<bool()>& done) {
        // This allows up to 20 seconds in all, processing events for at most 20 ms per turn. The
        // result is done() checked once more, so a condition that became true as time ran out
        // still counts.
        QDeadlineTimer deadline(20000);
        while (!done() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return done();
    }

    // Finds the progress label by its object name.
    QString progressText() const { return viewer_->findChild<QLabel*>("layoutProgressText")->text(); }
};

TEST_F(ViewerWhileLayingOut, TheWindowAnswersAndAJumpAheadLandsOnceThePageIsLaidOut) {
    makeOrders(4000);
    const auto report = openHeldReport(writeReport(), dir_.path(), {300, 3000});
    viewer_->setReportSource(report);
    viewer_->viewReport();
    PageView& pages = viewer_->pageView();
    // The report has stopped with more than one page laid out. The checks that follow rely on no
    // more pages arriving until letOn.
    ASSERT_TRUE(waitFor([&] { return report->held() && pages.pageCount() > 1; }))
        << "the first pages are not shown while the records are held back";
    const int shown = pages.pageCount();
    EXPECT_TRUE(viewer_->isBusy());
    // While layout is running, the count reads "of N…" with a trailing ellipsis, where N is the
    // number of pages laid out so far.
    EXPECT_EQ(pageCountText(), QStringLiteral("of %1…").arg(shown));

    // The window answers while no record comes: paging, and the page field beyond the pages there.
    pages.setFocus();
    QTest::keyClick(&pages, Qt::Key_PageDown);
    EXPECT_EQ(pages.currentPage(), 2);
    auto* number = viewer_->findChild<QLineEdit*>("pageNumber");
    number->setText("40");
    QTest::keyClick(number, Qt::Key_Return);
    // A number past the pages laid out leaves the view where it was but keeps the typed number in
    // the field. The jump waits as a pending target.
    EXPECT_EQ(pages.currentPage(), 2) << "page 40 is not there yet";
    EXPECT_EQ(pageNumberText(), "40");
    ASSERT_TRUE(waitFor([&] { return progressText().startsWith("Going to page 40: laying out page"); }))
        << progressText().toStdString();
    const auto* toward = viewer_->findChild<QProgressBar*>("layoutProgressBar");
    // The bar counts toward the target: its maximum is the requested page and its value is the
    // number of pages laid out.
    EXPECT_EQ(toward->maximum(), 40);
    EXPECT_EQ(toward->value(), pages.pageCount());
    EXPECT_TRUE(report->held());

    // Once page 40 exists the view is on it, before the layout has ended.
    report->letOn();
    // The report is held again after one letOn. This shows the view moves to page 40 as soon as
    // that page exists, not when layout ends.
    ASSERT_TRUE(waitFor([&] { return report->held() && pages.currentPage() == 40; }))
        << pages.currentPage() << " of " << pages.pageCount();
    EXPECT_EQ(pageNumberText(), "40");
    // The target page's top lies within half a viewport of the view's top, so the jump scrolls the
    // page into view instead of only setting the number.
    EXPECT_LT(std::abs(pages.pageRectInView(40).top()), pages.viewport()->height() / 2);
    EXPECT_TRUE(viewer_->isBusy());

    // The second letOn lets layout run to the end. The pending jump is spent, so the view is still
    // on 40 once the document is complete.
    report->letOn();
    waitForLayout();
    EXPECT_TRUE(errors_.empty());
    EXPECT_TRUE(pages.document()->isComplete());
    EXPECT_EQ(pages.currentPage(), 40);
}

TEST_F(ViewerWhileLayingOut, AJumpBeyondTheLastPageEndsOnTheLastAndCancelLeavesItWhereItIs) {
    makeOrders(400);
    auto report = openHeldReport(writeReport(), dir_.path(), {100});
    viewer_->setReportSource(report);
    viewer_->viewReport();
    PageView& pages = viewer_->pageView();
    ASSERT_TRUE(waitFor([&] { return report->held() && pages.pageCount() > 0; }));
    auto* number = viewer_->findChild<QLineEdit*>("pageNumber");
    number->setText("9999");
    QTest::keyClick(number, Qt::Key_Return);
    report->letOn();
    waitForLayout();
    // Page 9999 is never reached, so once layout ends the view and the field settle on the last
    // page.
    EXPECT_EQ(pages.currentPage(), pages.pageCount());
    EXPECT_EQ(pageNumberText(), QString::number(pages.pageCount()));

    // Cancelled on the way to a page: the view stays on the pages there, the jump is dropped.
    report = openHeldReport(writeReport(), dir_.path(), {100});
    viewer_->setReportSource(report);
    viewer_->viewReport();
    ASSERT_TRUE(waitFor([&] { return report->held() && pages.pageCount() > 0; }));
    number->setText("9999");
    QTest::keyClick(number, Qt::Key_Return);
    // Cancelling while the jump is pending gives exactly one error, Cancelled. The jump is
    // dropped, so the view stays on page 1 and the field shows 1 instead of the typed 9999.
    viewer_->cancelLayout();
    report->letOn();
    waitForLayout();
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_EQ(errors_.front().number(), runtime::errors::Cancelled);
    EXPECT_EQ(pages.currentPage(), 1);
    EXPECT_EQ(pageNumberText(), "1");
}

// Answers the parameter form as the test scripts it, one answer a time it is asked.
class ScriptedPrompt : public reportrt::ParameterPrompt {
  public:
    // There is one scripted function for each time the form is asked, indexed by asked. at()
    // throws std::out_of_range if the form is asked more often than the script has answers.
    std::vector<std::function<std::optional<reportrt::ParameterValues>(const reportrt::ParameterValues&)>>
        answers;
    std::size_t asked = 0;

    std::optional<reportrt::ParameterValues>
    askParameters(const QList<reportrt::ParameterDef>&, const reportrt::ParameterValues& proposal) override {
        return answers.at(asked++)(proposal);
    }
};

TEST_F(ViewerWhileLayingOut, ARequestWhileTheParametersAreAskedReplacesThatRunUnreported) {
    makeOrders(200);
    // One numeric parameter with a default of 10, which the selection formula compares against.
    // &gt; is the escaped > inside the XML.
    selection = R"(<parameters>
        <parameter name="Least" type="number" prompt="Amounts from"><default>10</default></parameter>
      </parameters>
      <selectionFormula>{Orders.amount} &gt;= {?Least}</selectionFormula>)";
    const auto prompt = std::make_shared<ScriptedPrompt>();
    // The user cancels the form, but a refresh was asked for while it was open: that run asks again.
    prompt->answers = {[&](const reportrt::ParameterValues&) -> std::optional<reportrt::ParameterValues> {
                           viewer_->refresh();
                           return std::nullopt;
                       },
                       [](const reportrt::ParameterValues& proposal) { return proposal; }};
    const auto application = reportrt::createReportApplication(dialogs_, prompt);
    viewer_->setReportSource(application->openReport(writeReport().toStdString()));
    viewer_->viewReport();
    waitForLayout();
    // Two askings and no errors: the cancelled first run is replaced by the refreshed one instead
    // of being reported, and that second run completes.
    EXPECT_EQ(prompt->asked, 2u);
    EXPECT_TRUE(errors_.empty()) << errors_.front().description();
    ASSERT_TRUE(viewer_->pageView().document());
    EXPECT_TRUE(viewer_->pageView().document()->isComplete());
}

} // namespace
} // namespace qr::viewer::testing
