/*
 * Routes every message through the one installed presenter, else through a one-line writer on
 * standard error, and builds the error-trap text. The stream presenter flattens each message to a
 * single printable line and answers as the box's default button would.
 */
#include "util/funcMsgBox.h"

#include "api/Error.h"
#include "util/Text.h"

#include <iostream>

namespace qr {

namespace {
MessagePresenter* installedPresenter = nullptr;

// CR, LF and each CRLF pair become one " / ", so "a\r\nb" gives "a / b"; printableText then
// escapes any other control byte.
std::string oneLine(const std::string& text) {
    std::string line;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '\r' && c != '\n') {
            line += c;
            continue;
        }
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        line += " / ";
    }
    return printableText(line);
}
} // namespace

int StreamMessagePresenter::show(const std::string& text, int style, const std::string& title) {
    out_ << "quillrun: ";
    // Titles end with ":" by habit; one is added where it does not.
    if (!title.empty())
        out_ << oneLine(title) << (title.ends_with(':') ? " " : ": ");
    out_ << oneLine(text) << std::endl;
    // The low three bits hold the button group, so adding Critical or Information to YesNo still
    // counts as a Yes/No box.
    if ((style & 7) != msgbox::YesNo)
        return msgbox::AnswerOk;
    return (style & msgbox::DefaultButton3) || (style & 256) ? msgbox::AnswerNo : msgbox::AnswerYes;
}

int MsgBox(const std::string& text, int style, const std::string& title) {
    if (installedPresenter)
        return installedPresenter->show(text, style, title);
    // With no presenter installed, a presenter on standard error is made for this one message.
    StreamMessagePresenter standardError(std::cerr);
    return standardError.show(text, style, title);
}

void installMessagePresenter(MessagePresenter* presenter) {
    installedPresenter = presenter;
}

// Lines are separated by CR alone; written to a stream, oneLine shows each as " / ".
std::string ErrorBoxText(const std::string& procedure, const Error& error, const std::string& numberLabel) {
    return "Error Occurred in Procedure:  " + procedure + "\r" + numberLabel +
           std::to_string(error.number()) + "\rError Source:  " + error.source() +
           "\rError Description:  " + error.description();
}

} // namespace qr
