// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/user_dialogs.h"

class QWidget;

namespace sidereon {

// Message boxes without an icon, over the given window.
class QtUserDialogs : public UserDialogs {
  public:
    explicit QtUserDialogs(QWidget* parent) : parent_(parent) {}
    void showMessage(std::string_view text, std::string_view caption) override;
    void showMessageWithReason(std::string_view text, std::string_view caption, int error) override;
    bool askYesNo(std::string_view text, std::string_view caption) override;

  private:
    QWidget* parent_;
};

}  // namespace sidereon
