/*
 * Checks that failures reach the viewer's error handler as runtime error numbers, collected by the
 * fixture in errors_. It also checks that a layout stopped by a cancel, by a new request or by the
 * viewer's destruction ends as the user would expect. Signal handlers on
 * PageView::currentPageChanged act at the moment page 1 is shown, while the layout is still
 * running, and HeldReport keeps a layout waiting at a chosen record count.
 */
#include "platform/viewer/ViewerFixture.h"

#include "api/ReportErrors.h"
#include "platform/reportrt/SqliteFixture.h"
#include "platform/viewer/HeldReport.h"
#include "reportrt/data/PasswordHash.h"
#include "viewer/PageView.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QPushButton>
#include <QTimer>

namespace qr::viewer::testing {
namespace {

// Each case starts from the fixture's default report and a fresh 50-order file, makes one change,
// and expects exactly one error with its number.
TEST_F(ViewerTest, ReportsEachRuntimeErrorToItsOwner) {
    const struct {
        const char* what;
        std::function<void(ViewerTest&)> arrange;
        long number;
    } cases[] = {
        {"wrong database password",
         [](ViewerTest& test) {
             // The file gets a security table holding a hash of a database password that the
             // report never supplies, and the logon is expected to be refused.
             const QByteArray insert = ("INSERT INTO quillrun_security VALUES ('database password', '" +
                                        reportrt::hashPassword("db-pw") + "')")
                                           .toUtf8();
             reportrt::testing::makeSqliteFile(
                 test.path("orders.db"),
                 {"CREATE TABLE quillrun_security (setting TEXT PRIMARY KEY, value TEXT NOT NULL)",
                  insert.constData()});
         },
         runtime::errors::LogOnRefused},
        {"missing field",
         [](ViewerTest& test) {
             // The details section reads a field that the orders table does not have.
             test.details = R"(<field source="Orders.nothing" width="80" height="12"/>)";
         },
         runtime::errors::DatabaseError},
        {"unreachable source",
         [](ViewerTest& test) { test.tableAttributes = R"(logOnServerName="gone/orders.db")"; },
         runtime::errors::SourceUnreachable},
    };
    // The cases change the fixture's own strings, so the defaults are kept here and restored
    // before each case.
    const QString plainDetails = details, plainTable = tableAttributes;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        details = plainDetails;
        tableAttributes = plainTable;
        errors_.clear();
        // The previous case's file is removed before the orders are written again.
        QFile::remove(path("orders.db"));
        makeOrders(50);
        c.arrange(*this);
        view(openReport());
        ASSERT_EQ(errors_.size(), 1u);
        EXPECT_EQ(errors_.front().number(), c.number) << errors_.front().description();
    }
}

TEST_F(ViewerTest, ReportsABadEditedFormula) {
    makeOrders(50);
    const auto report = openReport();
    // The formula is set on the opened report and is cut off after ">", so the error comes from
    // the edited formula, not from the report file.
    report->setRecordSelectionFormula("{Orders.amount} > ");
    view(report);
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_EQ(errors_.front().number(), runtime::errors::FormulaError);

    // The owner may fix it and show the report again.
    errors_.clear();
    // The same report object, with its formula fixed, must show again with no error.
    report->setRecordSelectionFormula("{Orders.amount} > 30");
    view(report);
    EXPECT_TRUE(errors_.empty());
    EXPECT_GT(viewer_->pageView().pageCount(), 0);
}

TEST_F(ViewerTest, CancelStopsTheLayoutAndKeepsThePagesShown) {
    makeOrders(3000);
    // The records stop coming after the first pages until the user has cancelled.
    const auto report = openHeldReport(writeReport(), dir_.path(), {1000});
    // Once page 1 is shown, the cancel is clicked before the held layout is let on, so the layout
    // meets the cancel as soon as it moves.
    QObject::connect(&viewer_->pageView(), &PageView::currentPageChanged, viewer_.get(), [&](int page) {
        if (page != 1)
            return;
        viewer_->findChild<QPushButton*>("cancelLayout")->click();
        report->letOn();
    });
    view(report);
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_EQ(errors_.front().number(), runtime::errors::Cancelled);
    // The pages laid out before the cancel stay in the view, and the document is marked
    // incomplete.
    EXPECT_GE(viewer_->pageView().pageCount(), 1);
    EXPECT_FALSE(viewer_->pageView().document()->isComplete());
    // Only the prefix is checked, because the final count was never known.
    EXPECT_EQ(pageCountText().left(3), "of ");
}

// The first time page 1 is shown, the layout is restarted. The new layout shows page 1 again,
// which raises restarts to 2 without restarting a second time. The replaced layout must report no
// error.
TEST_F(ViewerTest, ANewRequestDuringALayoutReplacesItSilently) {
    makeOrders(3000);
    const auto report = openReport();
    int restarts = 0;
    QObject::connect(&viewer_->pageView(), &PageView::currentPageChanged, viewer_.get(), [&](int page) {
        if (page == 1 && restarts++ == 0) {
            viewer_->refresh();
            viewer_->viewReport();
        }
    });
    view(report);
    EXPECT_TRUE(errors_.empty());
    EXPECT_TRUE(viewer_->pageView().document()->isComplete());
    EXPECT_EQ(restarts, 2);
}

TEST_F(ViewerTest, AViewerDestroyedDuringItsLayoutStopsIt) {
    makeOrders(3000);
    viewer_->setReportSource(openReport());
    viewer_->viewReport();
    // The reset runs from a zero-delay timer, so the widget is not destroyed inside its own
    // signal.
    QObject::connect(&viewer_->pageView(), &PageView::currentPageChanged, viewer_.get(), [this](int page) {
        if (page == 1)
            QTimer::singleShot(0, [this] { viewer_.reset(); });
    });
    // The loop ends once the viewer is gone, or after 30 seconds.
    QDeadlineTimer deadline(30000);
    while (viewer_ && !deadline.hasExpired())
        QCoreApplication::processEvents();
    // One more pass lets any events left by the stopped layout run, so a late error would still be
    // recorded before the check.
    QCoreApplication::processEvents();
    EXPECT_FALSE(viewer_);
    EXPECT_TRUE(errors_.empty());
}

} // namespace
} // namespace qr::viewer::testing
