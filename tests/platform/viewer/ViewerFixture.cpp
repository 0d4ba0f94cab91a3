/*
 * Gives each viewer test its own temporary folder holding an SQLite orders file and a generated
 * report file, a runtime whose dialogs the test scripts, and a shown viewer whose errors go into
 * errors_. makeOrders writes the data, writeReport builds the report from the fixture's public
 * strings, and view sets the source, starts the layout and waits for it to end. A test that
 * changes details, tableAttributes or selection must do so before openReport, because the file is
 * written there.
 */
#include "platform/viewer/ViewerFixture.h"

#include "platform/reportrt/SqliteFixture.h"
#include "reportrt/ReportApplication.h"
#include "viewer/PageView.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>

namespace qr::viewer::testing {

void ViewerTest::SetUp() {
    ASSERT_TRUE(dir_.isValid());
    // The runtime shares dialogs_ with the test, so a test can set exportChoice before an export.
    application_ = reportrt::createReportApplication(dialogs_);
    viewer_ = std::make_unique<ReportViewerWidget>();
    viewer_->setErrorHandler([this](const Error& error) { errors_.push_back(error); });
    viewer_->resize(900, 700);
    // The viewer is shown, so visibility checks, key clicks and viewport grabs act on real
    // geometry.
    viewer_->show();
}

void ViewerTest::makeOrders(int count) {
    // The recursive query makes ids 1 to count. Region is i % 4, so the regions are "Region 0" to
    // "Region 3". For example, i = 5 gives "Region 1", "Customer 5" and amount 7.5.
    const QByteArray insert =
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                       "INSERT INTO orders SELECT i, 'Region ' || (i % 4), 'Customer ' || i, i * 1.5 FROM n")
            .arg(count)
            .toUtf8();
    reportrt::testing::makeSqliteFile(
        path("orders.db"),
        {"CREATE TABLE orders (id INTEGER, region TEXT, customer TEXT, amount REAL)", insert.constData()});
}

QString ViewerTest::writeReport() {
    QFile file(path("orders.rpt"));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    // %1 takes tableAttributes, %2 details and %3 selection; the three-string arg fills them in
    // that order.
    file.write(QStringLiteral(R"(<report formatVersion="1">
      <summary><title>Orders by region</title></summary>%3
      <tables><table name="Orders" location="orders" %1/></tables>
      <sort><field name="Orders.id"/></sort>
      <groups><group field="Orders.region"/></groups>
      <page paper="A4" orientation="portrait"/>
      <sections>
        <section kind="groupHeader" group="1" height="20">
          <field source="Orders.region" width="200" height="14" bold="true"/></section>
        <section kind="details" height="14">%2</section>
        <section kind="pageFooter" height="20">
          <special kind="pageNofM" x="400" y="4" width="120" height="12" align="right"/></section>
      </sections></report>)")
                   .arg(tableAttributes, details, selection)
                   .toUtf8());
    file.close();
    return file.fileName();
}

std::shared_ptr<runtime::Report> ViewerTest::openReport() {
    return application_->openReport(writeReport().toStdString());
}

void ViewerTest::waitForLayout() {
    // A layout runs inside the events it lets through; it has ended once no layout is running or waiting.
    QDeadlineTimer deadline(60000);
    // Events are run at least once before isBusy is first checked.
    do
        QCoreApplication::processEvents();
    while (viewer_->isBusy() && !deadline.hasExpired());
    // One more pass handles the events posted as the layout ended, before busy is checked a last
    // time.
    QCoreApplication::processEvents();
    ASSERT_FALSE(viewer_->isBusy()) << "the layout did not end";
}

void ViewerTest::view(const std::shared_ptr<runtime::Report>& report) {
    // The source is set, the view activated and refresh enabled before viewReport starts the
    // layout. The call then blocks until the layout has ended.
    viewer_->setReportSource(report);
    viewer_->activateView(1);
    viewer_->setRefreshEnabled(true);
    viewer_->viewReport();
    waitForLayout();
}

QString ViewerTest::pageCountText() const {
    return viewer_->findChild<QLabel*>("pageCount")->text();
}

QString ViewerTest::pageNumberText() const {
    return viewer_->findChild<QLineEdit*>("pageNumber")->text();
}

} // namespace qr::viewer::testing
