// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "core/user_dialogs.h"

namespace sidereon::testing {

// Records every message box the model asks for; Yes/No questions are answered from a script
// (No once the script has run out).
class FakeDialogs : public UserDialogs {
  public:
    struct Message {
        std::string text;
        std::string caption;
        bool question = false;
        int error = 0;  // the system's reason given beside the text
    };

    void showMessage(std::string_view text, std::string_view caption) override {
        messages.push_back({std::string(text), std::string(caption), false});
    }
    void showMessageWithReason(std::string_view text, std::string_view caption,
                               int error) override {
        messages.push_back({std::string(text), std::string(caption), false, error});
    }
    bool askYesNo(std::string_view text, std::string_view caption) override {
        messages.push_back({std::string(text), std::string(caption), true});
        if (answers.empty()) {
            return false;
        }
        bool answer = answers.front();
        answers.pop_front();
        return answer;
    }

    std::vector<Message> messages;
    std::deque<bool> answers;
};

}  // namespace sidereon::testing
