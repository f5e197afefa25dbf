// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

namespace sidereon {

// What the lower layers need from the windows: modal message boxes without an icon, one with an OK
// button and one asking Yes or No. The windows implement them with real message boxes; tests
// record what was asked and answer from a script.
class UserDialogs {
  public:
    virtual ~UserDialogs() = default;
    virtual void showMessage(std::string_view text, std::string_view caption) = 0;
    // The same message with the system's reason beneath it (`error` an errno value), as the
    // picture's and the video's errors name theirs; the text itself stays as it is.
    virtual void showMessageWithReason(std::string_view text, std::string_view caption, int error) {
        (void)error;
        showMessage(text, caption);
    }
    // True for Yes.
    virtual bool askYesNo(std::string_view text, std::string_view caption) = 0;
};

}  // namespace sidereon
