#pragma once

#include "util/funcMsgBox.h"

#include <QMessageBox>

#include <memory>

namespace qr {

// Boxes without a title of their own carry the program's.
inline constexpr const char* ProgramTitle = "Quillrun";

// The box a message style number asks for: its buttons (style & 7), icon (style & 0x70) and default
// button (256: second, 512: third); line breaks as CR, LF or both; the text shown as plain text.
std::unique_ptr<QMessageBox> buildMessageBox(const std::string& text, int style, const std::string& title,
                                             QWidget* parent = nullptr);

// The answer number of a pressed button (1 OK ... 7 No).
int answerFor(QMessageBox::StandardButton button);

// The interactive mode's presenter: a modal message box over the active window.
class MessageBoxPresenter : public MessagePresenter {
  public:
    int show(const std::string& text, int style, const std::string& title) override;
};

} // namespace qr
