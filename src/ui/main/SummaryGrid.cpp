#include "ui/main/SummaryGrid.h"

#include <QHeaderView>
#include <QStyleOptionViewItem>

namespace qr {

SummaryGrid::SummaryGrid(QWidget* parent) : QTableWidget(0, 2, parent) {
    setHorizontalHeaderLabels({"Property", "Description"});
    horizontalHeader()->setStretchLastSection(true);
    verticalHeader()->hide();
    // One line per row, so that the height the grid asks for holds every row; a long comment is
    // elided rather than wrapped out of sight.
    setWordWrap(false);
    const int line = lineHeight();
    verticalHeader()->setMinimumSectionSize(line);
    verticalHeader()->setDefaultSectionSize(line);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
}

// What a row of one line of text needs in this style, as the grid's own delegate measures it.
int SummaryGrid::lineHeight() const {
    QStyleOptionViewItem option;
    option.initFrom(this);
    option.font = font();
    option.features = QStyleOptionViewItem::HasDisplay;
    option.text = QStringLiteral("Comments");
    return style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), this).height() +
           (showGrid() ? 1 : 0);
}

QSize SummaryGrid::minimumSizeHint() const {
    const int height = 2 * frameWidth() + horizontalHeader()->sizeHint().height() +
                       SummaryRows * verticalHeader()->defaultSectionSize();
    return {QTableWidget::minimumSizeHint().width(), height};
}

} // namespace qr
