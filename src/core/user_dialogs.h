#pragma once

#include <string_view>

namespace sidereon {

// What the model needs from the windows: a modal message box with an OK button and no icon.
// The windows implement it with real message boxes; tests record what was asked.
class UserDialogs {
  public:
    virtual ~UserDialogs() = default;
    virtual void showMessage(std::string_view text, std::string_view caption) = 0;
};

}  // namespace sidereon
