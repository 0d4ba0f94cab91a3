/*
 * Turns a numeric message style into a configured QMessageBox, and a pressed button back into an
 * answer number. The presenter builds a box over the active window, runs it modally and returns
 * that number.
 */
#include "ui/dialogs/MessageBoxPresenter.h"

#include <QApplication>
#include <QPushButton>

#include <vector>

namespace qr {

namespace {

using Button = QMessageBox::StandardButton;

std::vector<Button> buttonsOf(int style) {
    // Style values 0, 6 and 7 all give a single OK button.
    switch (style & 7) {
    case 1:
        return {QMessageBox::Ok, QMessageBox::Cancel};
    case 2:
        return {QMessageBox::Abort, QMessageBox::Retry, QMessageBox::Ignore};
    case 3:
        return {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel};
    case 4:
        return {QMessageBox::Yes, QMessageBox::No};
    case 5:
        return {QMessageBox::Retry, QMessageBox::Cancel};
    default:
        return {QMessageBox::Ok};
    }
}

QMessageBox::Icon iconOf(int style) {
    // Only 16, 32, 48 and 64 choose an icon; the other values of these bits give none.
    switch (style & 0x70) {
    case 16:
        return QMessageBox::Critical;
    case 32:
        return QMessageBox::Question;
    case 48:
        return QMessageBox::Warning;
    case 64:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

QString withLineFeeds(const std::string& text) {
    // CRLF is replaced first, because replacing lone CR first would turn each CRLF into two line
    // feeds.
    return QString::fromStdString(text).replace("\r\n", "\n").replace('\r', '\n');
}

} // namespace

std::unique_ptr<QMessageBox> buildMessageBox(const std::string& text, int style, const std::string& title,
                                             QWidget* parent) {
    auto box = std::make_unique<QMessageBox>(parent);
    box->setWindowTitle(QString::fromStdString(title.empty() ? ProgramTitle : title));
    box->setTextFormat(Qt::PlainText);
    box->setText(withLineFeeds(text));
    box->setIcon(iconOf(style));
    const std::vector<Button> buttons = buttonsOf(style);
    for (const Button button : buttons)
        box->addButton(button);
    const std::size_t defaultIndex = (style & 0x300) >> 8;
    // Style 0x123, for example, gives Yes, No and Cancel, a question icon, and default index 1,
    // which is No. An index past the last button, such as 0x200 with two buttons, falls back to
    // the first.
    box->setDefaultButton(buttons[defaultIndex < buttons.size() ? defaultIndex : 0]);
    return box;
}

int answerFor(QMessageBox::StandardButton button) {
    switch (button) {
    case QMessageBox::Cancel:
        return 2;
    case QMessageBox::Abort:
        return 3;
    case QMessageBox::Retry:
        return 4;
    case QMessageBox::Ignore:
        return 5;
    case QMessageBox::Yes:
        return msgbox::AnswerYes;
    case QMessageBox::No:
        return msgbox::AnswerNo;
    default:
        return msgbox::AnswerOk;
    }
}

int MessageBoxPresenter::show(const std::string& text, int style, const std::string& title) {
    const auto box = buildMessageBox(text, style, title, QApplication::activeWindow());
    box->exec();
    // A box closed without a recognised button yields NoButton, which answerFor maps to OK.
    return answerFor(box->standardButton(box->clickedButton()));
}

} // namespace qr
