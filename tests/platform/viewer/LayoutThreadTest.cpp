#include "viewer/LayoutThread.h"

#include "reportrt/PagedReport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <gtest/gtest.h>

namespace qr::viewer {
namespace {

// Lays out pages of a thousand elements each, numbered, until the count or a cancel.
class CountedPages : public reportrt::PagedReport {
  public:
    explicit CountedPages(int pages) : pages_(pages) {}

    void prepareLayout() override {}
    void layOutPages(const reportrt::PageSink& sink, const Progress& progress) override {
        for (int number = 1; number <= pages_; ++number) {
            reportrt::Page page;
            page.number = number;
            page.elements.resize(ElementsPerPage);
            sink(std::move(page));
            if (!progress(number))
                throw Error(20545, "test", "cancelled");
        }
    }
    void keepPages(std::shared_ptr<const reportrt::PageDocument>) override {}
    void handConnectionsTo(QThread*) override {}

    static constexpr int ElementsPerPage = 1000;

  private:
    int pages_;
};

// Lets the events run until `done`, bounded.
bool waitFor(const std::function<bool()>& done) {
    QDeadlineTimer deadline(20000);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// With no hand-over timer, the pages come over only when the layout asks: each time, the layout
// has waited for room rather than run on, and every page arrives once, in order.
TEST(LayoutThreadTest, PagesWaitForRoomAndAllComeInOrder) {
    CountedPages report(300);
    QObject receiver;
    std::vector<int> numbers;
    std::size_t mostAtOnce = 0;
    bool ended = false;
    std::unique_ptr<LayoutThread> layout;
    const auto take = [&] {
        const std::vector<reportrt::Page> pages = layout->takePages();
        mostAtOnce = std::max(mostAtOnce, pages.size());
        for (const reportrt::Page& page : pages)
            numbers.push_back(page.number);
    };
    layout = std::make_unique<LayoutThread>(nullptr, report, &receiver, take, [&] { ended = true; });
    ASSERT_TRUE(waitFor([&] { return ended; }));
    take();
    EXPECT_FALSE(layout->error());
    ASSERT_EQ(numbers.size(), 300U);
    for (std::size_t i = 0; i < numbers.size(); ++i)
        ASSERT_EQ(numbers[i], static_cast<int>(i) + 1);
    EXPECT_LE(mostAtOnce, 50U) << "fifty pages of a thousand elements fill the room";
}

TEST(LayoutThreadTest, EndingALayoutThatWaitsForRoomStopsIt) {
    CountedPages report(1000);
    QObject receiver;
    auto layout = std::make_unique<LayoutThread>(
        nullptr, report, &receiver, [] {}, [] {});
    ASSERT_TRUE(waitFor([&] { return layout->records() >= 49; })) << "the layout never filled its room";
    layout.reset(); // returns once the layout has stopped
}

} // namespace
} // namespace qr::viewer
