// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QWidget>

class QPlainTextEdit;

namespace sidereon {

// "Pomoc": the user's guide in a read-only text that grows with the window.
class THelp : public QWidget {
    Q_OBJECT
  public:
    // `anchor` is the window it first opens over.
    explicit THelp(QWidget* parent = nullptr, QWidget* anchor = nullptr);
    QPlainTextEdit* Memo1 = nullptr;

  protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    QWidget* anchor_;
    bool placed_ = false;
};

// The user's guide shown in the window.
QString helpText();

}  // namespace sidereon
