// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <functional>

class QPushButton;

namespace sidereon {

// "Odejít...": "Ano" saves the settings and ends the program with exit code 1; "Ne" closes.
class TForm4 : public QDialog {
    Q_OBJECT
  public:
    explicit TForm4(QWidget* parent = nullptr);
    void Button1Click();
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;

    std::function<void()> saveSettings;   // the settings dialog's "Uložit"
    std::function<void(int)> endProgram;  // ends the process with the code

  protected:
    void changeEvent(QEvent* event) override;
};

}  // namespace sidereon
