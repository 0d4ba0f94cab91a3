#pragma once

#include "util/funcMsgBox.h"

#include <deque>
#include <string>
#include <vector>

namespace qr::testing {

struct ShownMessage {
    std::string text;
    int style;
    std::string title;
};

// Keeps every message instead of showing it, and answers with the scripted answers in order, then OK.
class RecordingPresenter : public MessagePresenter {
  public:
    int show(const std::string& text, int style, const std::string& title) override {
        shown.push_back({text, style, title});
        if (answers.empty())
            return msgbox::AnswerOk;
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }
    std::vector<ShownMessage> shown;
    std::deque<int> answers;
};

} // namespace qr::testing
