// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <vector>

#include "ui/splash_window.h"

namespace sidereon::testing {

// Answers modal windows as a user would: records each one and closes it.
class ModalDriver : public QObject {
  public:
    struct Seen {
        QString kind;  // "splash" or "message"
        QString caption;
        QString text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;  // a message box's
        QString detail;                                // its informative text
    };

    ModalDriver() {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
        timer_.start();
    }

    // The same window shown again before the driver saw it closed counts as new.
    void forget() { last_ = nullptr; }

    std::vector<Seen> seen;
    bool answerYes = false;                  // how Yes/No questions are answered
    std::function<void(QWidget*)> onDialog;  // for other modal windows

  private:
    void poll() {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr) {
            last_ = nullptr;
            return;
        }
        if (modal == last_) {
            return;
        }
        if (auto* splash = qobject_cast<TForm8*>(modal)) {
            last_ = modal;
            seen.push_back({QStringLiteral("splash"), splash->windowTitle(), {}, {}, {}});
            return;  // it closes by itself
        }
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            seen.push_back({QStringLiteral("message"), box->windowTitle(), box->text(), box->icon(),
                            box->informativeText()});
            box->button(box->buttons().contains(box->button(QMessageBox::Ok)) ? QMessageBox::Ok
                                                                              : QMessageBox::No)
                ->click();
            return;
        }
        if (onDialog) {
            last_ = modal;
            onDialog(modal);
        }
    }

    QTimer timer_;
    QWidget* last_ = nullptr;
};

}  // namespace sidereon::testing
