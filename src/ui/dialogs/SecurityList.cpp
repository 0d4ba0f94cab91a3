#include "ui/dialogs/SecurityList.h"

#include <QHeaderView>
#include <QStandardItemModel>
#include <QTreeView>

namespace qr {

namespace {
constexpr int CodeColumn = 1;
}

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

void SecurityList::addListText(std::string_view listText) {
    const auto bar = listText.find('|');
    const auto text = [](std::string_view part) {
        return new QStandardItem(QString::fromUtf8(part.data(), static_cast<qsizetype>(part.size())));
    };
    static_cast<QStandardItemModel*>(model())->appendRow(
        {text(listText.substr(0, bar)), text(bar == std::string_view::npos ? "" : listText.substr(bar + 1))});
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
    setCurrentIndex(-1);
}

} // namespace qr
