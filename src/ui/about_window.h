// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

// A dialog whose platform number opens a second dialog, which it does not own, on a double click.
class QLabel;

namespace sidereon {

class TOSverze;

// "O programu".
class Tabout : public QDialog {
    Q_OBJECT
  public:
    Tabout(int platformId, TOSverze* version, QWidget* parent = nullptr);
    void Label10DblClick();
    void setVersionWindow(TOSverze* version) { version_ = version; }
    QLabel* Label10 = nullptr;

  protected:
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // Not owned; while it is null, Label10DblClick opens nothing.
    TOSverze* version_;
};

}  // namespace sidereon
