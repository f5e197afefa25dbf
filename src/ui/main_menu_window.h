// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <functional>

class QPushButton;

namespace sidereon {

// "Hlavní Nabídka": a column of eight large buttons; each runs its command through the
// callbacks the application connects.
class TForm3 : public QDialog {
    Q_OBJECT
  public:
    explicit TForm3(QWidget* parent = nullptr);
    QPushButton* button(int number) const;  // Button1..Button8

    std::function<void()> onPresets, onSettings, onLoad, onSave, onAbout, onHelp, onExit;

  protected:
    void changeEvent(QEvent* event) override;

  private:
    QPushButton* buttons_[9] = {};
};

}  // namespace sidereon
