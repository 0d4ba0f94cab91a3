#pragma once

#include "util/funcMsgBox.h"

#include <string>
#include <vector>

namespace qr::testing {

struct ShownMessage {
    std::string text;
    int style;
    std::string title;
};

// Keeps every message instead of showing it, and answers OK.
class RecordingPresenter : public MessagePresenter {
  public:
    int show(const std::string& text, int style, const std::string& title) override {
        shown.push_back({text, style, title});
        return msgbox::AnswerOk;
    }
    std::vector<ShownMessage> shown;
};

} // namespace qr::testing
