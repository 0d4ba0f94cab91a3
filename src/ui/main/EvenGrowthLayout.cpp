/*
 * Lays out widgets in one column, remembering for each the height it was built with; on resize
 * every item gets the same share of the height change, kept at least at its minimum height, and
 * the last item takes whatever is left so the column fills the rect. The size hint and minimum
 * size derive from those built heights and the tightest minimum.
 */
#include "ui/main/EvenGrowthLayout.h"

#include <QWidget>

#include <algorithm>
#include <limits>

namespace qr {

EvenGrowthLayout::~EvenGrowthLayout() {
    // takeAt(0) until it returns null deletes each wrapper item; the widgets themselves stay with
    // their parent.
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void EvenGrowthLayout::addWidget(QWidget* widget, int builtHeight) {
    addChildWidget(widget);
    // The caller gives the built height; the QWidgetItem wrapper is owned by the layout and
    // deleted in the destructor.
    items_.push_back({new QWidgetItem(widget), builtHeight});
    invalidate();
}

void EvenGrowthLayout::addItem(QLayoutItem* item) {
    // Items added by QLayout's generic path take their current size hint as the built height.
    items_.push_back({item, item->sizeHint().height()});
}

QLayoutItem* EvenGrowthLayout::itemAt(int index) const {
    return index >= 0 && index < count() ? items_[static_cast<std::size_t>(index)].item : nullptr;
}

QLayoutItem* EvenGrowthLayout::takeAt(int index) {
    if (index < 0 || index >= count())
        return nullptr;
    QLayoutItem* item = items_[static_cast<std::size_t>(index)].item;
    items_.erase(items_.begin() + index);
    return item;
}

int EvenGrowthLayout::builtHeight() const {
    // Built heights plus the gaps between items: 100 and 50 with spacing 6 give 156.
    int height = spacing() * std::max(0, count() - 1);
    for (const Entry& entry : items_)
        height += entry.builtHeight;
    return height;
}

// The height at which the even share of the change brings the tightest item to its minimum.
int EvenGrowthLayout::leastEvenHeight() const {
    int tightest = std::numeric_limits<int>::min();
    for (const Entry& entry : items_)
        tightest = std::max(tightest, entry.item->minimumSize().height() - entry.builtHeight);
    return items_.empty() ? 0 : builtHeight() + tightest * count();
}

QSize EvenGrowthLayout::sizeHint() const {
    int width = 0;
    for (const Entry& entry : items_)
        width = std::max(width, entry.item->sizeHint().width());
    // The hint never falls below the built height, even when every item is loose.
    return {width, std::max(builtHeight(), leastEvenHeight())};
}

QSize EvenGrowthLayout::minimumSize() const {
    int width = 0;
    for (const Entry& entry : items_)
        width = std::max(width, entry.item->minimumSize().width());
    return {width, leastEvenHeight()};
}

void EvenGrowthLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    if (items_.empty())
        return;
    const int gap = spacing();
    // At a height of 176 with items of 100 and 50 and spacing 6, the change is 20: the first item
    // gets 110 and the last 176 - 116 = 60. The integer division rounds each share toward zero.
    const int change = rect.height() - builtHeight();
    int top = rect.top();
    for (std::size_t index = 0; index < items_.size(); ++index) {
        const Entry& entry = items_[index];
        // The last item takes what rounding left over, so the column ends at the bottom.
        const int height = index + 1 == items_.size()
                               ? rect.bottom() + 1 - top
                               : std::max(entry.item->minimumSize().height(),
                                          entry.builtHeight + change / static_cast<int>(items_.size()));
        entry.item->setGeometry({rect.left(), top, rect.width(), height});
        top += height + gap;
    }
}

} // namespace qr
