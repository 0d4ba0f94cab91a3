#pragma once

#include <ostream>
#include <string>

namespace qr {

class Error;

// Message box styles and answers, numbered as the program has always numbered them.
namespace msgbox {
inline constexpr int OkOnly = 0;
inline constexpr int YesNo = 4;
inline constexpr int Critical = 16;
inline constexpr int Information = 64;
inline constexpr int DefaultButton3 = 512;

inline constexpr int AnswerOk = 1;
inline constexpr int AnswerYes = 6;
inline constexpr int AnswerNo = 7;
} // namespace msgbox

// Shows one message and returns the answer. The interactive mode installs one that shows a box;
// the batch mode's writes a line to standard error, since a box would hang an unattended run.
class MessagePresenter {
  public:
    virtual ~MessagePresenter() = default;
    virtual int show(const std::string& text, int style, const std::string& title) = 0;
};

// Writes each message as one line ("quillrun: title: text", line breaks shown as " / ") and
// answers with the box's default button.
class StreamMessagePresenter : public MessagePresenter {
  public:
    explicit StreamMessagePresenter(std::ostream& out) : out_(out) {}
    int show(const std::string& text, int style, const std::string& title) override;

  private:
    std::ostream& out_;
};

// The program's one message routine. Until a presenter is installed, messages go to standard error.
int MsgBox(const std::string& text, int style = msgbox::OkOnly, const std::string& title = {});
void installMessagePresenter(MessagePresenter* presenter);

// The error box text of a routine's error trap: the routine's label, the error's number, source and
// description, one per line, separated by CR.
std::string ErrorBoxText(const std::string& procedure, const Error& error,
                         const std::string& numberLabel = "Error Number:  ");

} // namespace qr
