// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <QTimer>

class QLabel;

namespace sidereon {

// The splash window: borderless, closes itself at its timer's second tick or when its
// picture is clicked.
class TForm8 : public QDialog {
    Q_OBJECT
  public:
    // `tickMs` is the timer's interval; one second in the program, shorter in tests.
    explicit TForm8(int tickMs = 1000, QWidget* parent = nullptr);

    void Timer1Timer();
    void Image1Click();

    unsigned char SplashTicksLeft = 2;
    QLabel* Image1 = nullptr;
    QTimer Timer1;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

QPixmap makeSplashPicture();

}  // namespace sidereon
