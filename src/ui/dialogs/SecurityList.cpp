/*
 * A combo box that lists security types in a two-column popup showing description and requirement
 * code. It is filled from SecurityListTexts, whose entries hold both parts separated by "|". The
 * closed box shows the description, while value and setValue read and select by the code column,
 * so FillSecurityList must run before setValue can find anything.
 */
#include "ui/dialogs/SecurityList.h"

#include "engine/SecurityType.h"

#include <QHeaderView>
#include <QStandardItemModel>
#include <QStyleOptionComboBox>
#include <QTreeView>

namespace qr {

namespace {
constexpr int CodeColumn = 1;

std::string_view descriptionOf(std::string_view listText) {
    // Without a "|", the whole text is the description.
    return listText.substr(0, listText.find('|'));
}

QString fromView(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
} // namespace

SecurityList::SecurityList(QWidget* parent) : QComboBox(parent) {
    auto* rows = new QStandardItemModel(0, 2, this);
    rows->setHorizontalHeaderLabels({tr("Description"), tr("Requirement")});
    setModel(rows);
    auto* popup = new QTreeView(this);
    popup->setRootIsDecorated(false);
    popup->setAllColumnsShowFocus(true);
    setView(popup);
    popup->header()->setStretchLastSection(false);
    popup->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    popup->header()->setSectionResizeMode(CodeColumn, QHeaderView::ResizeToContents);
    popup->setMinimumWidth(320);
}

void SecurityList::FillSecurityList() {
    // Emptying the list first lets it be refilled without doubled rows; an entry without "|" gets
    // an empty code.
    clear();
    const auto text = [](std::string_view part) { return new QStandardItem(fromView(part)); };
    for (std::string_view listText : SecurityListTexts) {
        const auto bar = listText.find('|');
        static_cast<QStandardItemModel*>(model())->appendRow(
            {text(descriptionOf(listText)),
             text(bar == std::string_view::npos ? "" : listText.substr(bar + 1))});
    }
}

QSize SecurityList::sizeHint() const {
    int widest = 0;
    // Only descriptions are measured, since the code shows just in the popup, and the style then
    // adds room for the frame and arrow.
    for (std::string_view listText : SecurityListTexts)
        widest = std::max(widest, fontMetrics().horizontalAdvance(fromView(descriptionOf(listText))));
    QStyleOptionComboBox option;
    initStyleOption(&option);
    const QSize needed =
        style()->sizeFromContents(QStyle::CT_ComboBox, &option, QSize(widest, fontMetrics().height()), this);
    return QComboBox::sizeHint().expandedTo(needed);
}

QString SecurityList::value() const {
    if (currentIndex() < 0)
        return {};
    return model()->index(currentIndex(), CodeColumn).data().toString();
}

void SecurityList::setValue(const QString& code) {
    for (int row = 0; row < count(); ++row)
        if (model()->index(row, CodeColumn).data().toString() == code) {
            setCurrentIndex(row);
            return;
        }
    // When no code matches, nothing is selected, and value() then gives the empty text.
    setCurrentIndex(-1);
}

} // namespace qr
