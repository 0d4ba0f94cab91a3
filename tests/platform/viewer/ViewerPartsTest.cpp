/*
 * Checks two viewer pieces without a window. The first is zoom stepping and the fit modes. The
 * second is a strip of scaled pages stacked one under another, looked up by a range of pixel rows.
 */
#include "viewer/PageStrip.h"
#include "viewer/Zoom.h"

#include <gtest/gtest.h>

namespace qr::viewer {
namespace {

TEST(ZoomTest, StepsThroughTheUsualPercentagesWithinTheLimits) {
    // From a value between steps, a step goes to the next listed value, so 110 goes in to 125 and
    // out to 100. 100.3 steps like 100, 10 goes to 25 either way, and 400 cannot go higher.
    const struct {
        double from, in, out;
    } cases[] = {
        {100, 125, 75}, {25, 33.33, 25}, {400, 400, 300}, {110, 125, 100}, {100.3, 125, 75}, {10, 25, 25},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(zoomStepIn(c.from), c.in) << c.from;
        EXPECT_DOUBLE_EQ(zoomStepOut(c.from), c.out) << c.from;
    }
    // For a page 595 wide and 842 high, fitting the width into 1190 doubles it to 200, while
    // fitting the whole page into 1190 by 842 is bound by the height at 100.
    const QSizeF a4(595, 842);
    EXPECT_DOUBLE_EQ(Zoom::at(50).effectivePercent(a4, {100, 100}, 1), 50);
    EXPECT_DOUBLE_EQ(Zoom::fitWidth().effectivePercent(a4, {1190, 100}, 1), 200);
    EXPECT_DOUBLE_EQ(Zoom::fitPage().effectivePercent(a4, {1190, 842}, 1), 100);
    EXPECT_DOUBLE_EQ(Zoom::fitWidth().effectivePercent(a4, {10, 100}, 1), Zoom::MinimumPercent);
}

TEST(PageStripTest, FindsThePagesInARangeOfRows) {
    PageStrip strip;
    strip.setScale(0.5);
    for (int page = 0; page < 3; ++page)
        strip.append({200, 100}); // 100 x 50 pixels each
    // Half of 200 by 100 is 100 by 50, with an 8 pixel margin and gap. So page 2 starts at 8 + 50
    // + 8 = 66, and the strip is 8 + 100 + 8 wide and 8 + 3×50 + 2×8 + 8 = 182 high.
    EXPECT_EQ(strip.pageRect(1), QRect(8, 8, 100, 50));
    EXPECT_EQ(strip.pageRect(2), QRect(8, 66, 100, 50));
    EXPECT_EQ(strip.size(), QSize(116, 182));
    // Rows are inclusive and pages 1-based, with 0 and -1 when the rows fall only in a margin or
    // gap. Page 1 covers rows 8 to 57, so 57..65 still touches it, and page 3 ends at row 173.
    const struct {
        int top, bottom, first, last;
    } cases[] = {
        {0, 7, 0, -1},  {0, 8, 1, 1},    {58, 65, 0, -1},   {58, 66, 2, 2},   {57, 65, 1, 1},
        {50, 70, 1, 2}, {0, 1000, 1, 3}, {174, 181, 0, -1}, {173, 174, 3, 3},
    };
    for (const auto& c : cases)
        EXPECT_EQ(strip.pagesBetween(c.top, c.bottom), std::make_pair(c.first, c.last))
            << c.top << ".." << c.bottom;
}

} // namespace
} // namespace qr::viewer
