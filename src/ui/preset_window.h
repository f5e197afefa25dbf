// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <functional>

#include "core/presets.h"

class QToolButton;

namespace sidereon {

// "Nabídka systémů": six picture buttons, each replacing the system by a ready-made one.
class Teditor : public QDialog {
    Q_OBJECT
  public:
    explicit Teditor(QWidget* parent = nullptr);

    // Runs the preset; the window then hides itself.
    void setLoader(std::function<void(Preset)> loader) { loader_ = std::move(loader); }
    // "Zpět": hide, then redraw the main window.
    void setOnBack(std::function<void()> onBack) { onBack_ = std::move(onBack); }

    QToolButton* button(Preset preset) const;
    void SpeedButtonClick(Preset preset);
    void Button1Click();

  protected:
    void changeEvent(QEvent* event) override;

  private:
    std::function<void(Preset)> loader_;
    std::function<void()> onBack_;
    QToolButton* buttons_[6] = {};
};

QIcon makePresetPicture(Preset preset);

}  // namespace sidereon
