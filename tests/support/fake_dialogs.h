#pragma once

#include <string>
#include <vector>

#include "core/user_dialogs.h"

namespace sidereon::testing {

// Records every message box the model asks for.
class FakeDialogs : public UserDialogs {
  public:
    struct Message {
        std::string text;
        std::string caption;
    };

    void showMessage(std::string_view text, std::string_view caption) override {
        messages.push_back({std::string(text), std::string(caption)});
    }

    std::vector<Message> messages;
};

}  // namespace sidereon::testing
