/*
 * Checks the message box behind MsgBox: how a style number picks buttons, icon and default button,
 * how text and title are set, and that the box answers with the pressed button's number.
 */
#include "ui/dialogs/MessageBoxPresenter.h"
#include "ModalDriver.h"

#include <QAbstractButton>
#include <QPushButton>

#include <gtest/gtest.h>

namespace qr {
namespace {

TEST(MessageBoxPresenter, StyleNumbersGiveButtonsIconAndDefault) {
    using Box = QMessageBox;
    struct Case {
        int style;
        Box::StandardButtons buttons;
        Box::Icon icon;
        Box::StandardButton defaultButton;
    };
    // The sums show parts combining: 4 + 256 gives Yes/No with no icon and No as default, while 3
    // + 32 + 512 gives Yes/No/Cancel, the question icon and Cancel as default.
    const Case cases[] = {
        {0, Box::Ok, Box::NoIcon, Box::Ok},
        {64, Box::Ok, Box::Information, Box::Ok},
        {16, Box::Ok, Box::Critical, Box::Ok},
        {68, Box::Yes | Box::No, Box::Information, Box::Yes},
        {532, Box::Yes | Box::No, Box::Critical, Box::Yes},
        {4 + 256, Box::Yes | Box::No, Box::NoIcon, Box::No},
        {3 + 32 + 512, Box::Yes | Box::No | Box::Cancel, Box::Question, Box::Cancel},
        {1 + 48, Box::Ok | Box::Cancel, Box::Warning, Box::Ok},
    };
    for (const Case& c : cases) {
        const auto box = buildMessageBox("text", c.style, "");
        EXPECT_EQ(box->standardButtons(), c.buttons) << c.style;
        EXPECT_EQ(box->icon(), c.icon) << c.style;
        EXPECT_EQ(box->standardButton(box->defaultButton()), c.defaultButton) << c.style;
    }
}

TEST(MessageBoxPresenter, ShowsPlainTextWithLineBreaksAndTheProgramTitle) {
    // CR, CRLF and LF each become one LF, and the markup stays literal because the text format is
    // plain. An empty title falls back to the program's name.
    const auto box = buildMessageBox("Error Occurred\rError Number:  5\r\n<b>x</b>\nend", 0, "");
    EXPECT_EQ(box->text(), "Error Occurred\nError Number:  5\n<b>x</b>\nend");
    EXPECT_EQ(box->textFormat(), Qt::PlainText);
    EXPECT_EQ(box->windowTitle(), "Quillrun");
    EXPECT_EQ(buildMessageBox("t", 64, "Missing Information:")->windowTitle(), "Missing Information:");
}

TEST(MessageBoxPresenter, AnswersWithTheNumberOfThePressedButton) {
    MessageBoxPresenter presenter;
    installMessagePresenter(&presenter);
    // The click is scheduled before MsgBox runs its modal loop, since MsgBox returns only after a
    // button is pressed.
    whenModalOpens(
        [](QWidget* shown) { qobject_cast<QMessageBox*>(shown)->button(QMessageBox::No)->click(); });
    EXPECT_EQ(MsgBox("Are you sure you want to exit System!", 532, "Close Option"), msgbox::AnswerNo);
    whenModalOpens(
        [](QWidget* shown) { qobject_cast<QMessageBox*>(shown)->button(QMessageBox::Ok)->click(); });
    EXPECT_EQ(MsgBox("Done", 64), msgbox::AnswerOk);
    // Removes the presenter so later tests never reach this local object after it is destroyed.
    installMessagePresenter(nullptr);
}

} // namespace
} // namespace qr
