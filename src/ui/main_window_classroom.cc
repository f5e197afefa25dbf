// SPDX-License-Identifier: GPL-3.0-or-later
// The classroom's commands in the main window: "Krok" and its keys, "Rychlost", and the
// additions of "Zobrazit" that go with them. Each hands its work to commands/classroom.
#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QToolBar>
#include <QToolButton>

#include "commands/classroom.h"
#include "commands/model.h"
#include "render/classroom_painter.h"
#include "render/window_font.h"
#include "ui/canvas_widget.h"
#include "ui/main_window.h"
#include "ui/program_settings.h"
#include "ui/retranslate.h"
#include "ui/spin_button.h"
#include "ui/text.h"

namespace sidereon {

void TForm1::createClassroomControls() {
    if (QToolButton* step = stepButton()) {
        // Held, "Krok" repeats at the clock's rate once the press has lasted a moment.
        step->setAutoRepeat(true);
        step->setAutoRepeatDelay(kStepRepeatDelayMs);
        step->setAutoRepeatInterval(kStepRepeatIntervalMs);
    }
    stepHold_.setTimerType(Qt::PreciseTimer);
    connect(&stepHold_, &QTimer::timeout, this, [this] {
        stepHold_.setInterval(kStepRepeatIntervalMs);
        if (!StepKey(model_)) {
            stepHold_.stop();  // the run was started meanwhile
        }
    });

    paceSlider_ = new QSlider(Qt::Horizontal, ToolBar1);
    paceSlider_->setObjectName(QStringLiteral("paceSlider"));
    paceSlider_->setRange(0, kPaceCount - 1);
    paceSlider_->setPageStep(1);
    paceSlider_->setValue(model_.classroom.pace);
    paceSlider_->setFixedWidth(44);  // the bar keeps room for every button at its usual width
    paceSlider_->setFocusPolicy(Qt::NoFocus);  // the arrows stay the surface's
    rememberToolTip(paceSlider_, QT_TRANSLATE_NOOP("sidereon::TForm1", "Rychlost"));
    ToolBar1->addWidget(paceSlider_);
    paceLabel_ = new QLabel(ToolBar1);
    paceLabel_->setObjectName(QStringLiteral("paceText"));
    paceLabel_->setText(fromUtf8(paceText(model_.classroom.pace)));
    paceLabel_->setMinimumWidth(paceLabel_->fontMetrics().horizontalAdvance(QStringLiteral("8×")) +
                                4);
    rememberToolTip(paceLabel_, QT_TRANSLATE_NOOP("sidereon::TForm1", "Rychlost"));
    ToolBar1->addWidget(paceLabel_);
    connect(paceSlider_, &QSlider::valueChanged, this, [this](int pace) {
        SetPace(model_, pace);
        paceLabel_->setText(fromUtf8(paceText(model_.classroom.pace)));
    });
}

QToolButton* TForm1::stepButton() const {
    return qobject_cast<QToolButton*>(ToolBar1->widgetForAction(commandAction(Command::Step)));
}

void TForm1::stepOnce() {
    StepOnce(model_);
}

void TForm1::toggleTape() {
    ShowTape(model_, commandAction(Command::ToggleTape)->isChecked());
}

void TForm1::toggleValues() {
    ShowValues(model_, commandAction(Command::ToggleValues)->isChecked());
}

void TForm1::toggleFollowedValues() {
    ShowFollowedValuesOnly(model_, commandAction(Command::ToggleFollowedValues)->isChecked());
}

void TForm1::toggleNames() {
    ShowNames(model_, commandAction(Command::ToggleNames)->isChecked());
}

void TForm1::toggleLargePrint() {
    ShowLargePrint(model_, commandAction(Command::ToggleLargePrint)->isChecked());
    showToolBarPrint();
}

void TForm1::toggleShortLabels() {
    const bool on = commandAction(Command::ToggleShortLabels)->isChecked();
    SetVectorLabels(model_, on ? VectorLabels::Short : VectorLabels::Full);
    if (programSettings_ != nullptr) {
        programSettings_->setVectorLabels(model_.classroom.vectorLabels);
    }
    showVectorLabels();
}

void TForm1::toggleNoLabels() {
    const bool on = commandAction(Command::ToggleNoLabels)->isChecked();
    SetVectorLabels(model_, on ? VectorLabels::None : VectorLabels::Full);
    if (programSettings_ != nullptr) {
        programSettings_->setVectorLabels(model_.classroom.vectorLabels);
    }
    showVectorLabels();
}

void TForm1::showVectorLabels() {
    commandAction(Command::ToggleShortLabels)
        ->setChecked(model_.classroom.vectorLabels == VectorLabels::Short);
    commandAction(Command::ToggleNoLabels)
        ->setChecked(model_.classroom.vectorLabels == VectorLabels::None);
}

void TForm1::showToolBarPrint() {
    const int scale = textScale(model_);
    ToolBar1->setFont(scaledFont(windowFont(), scale));
    for (QLineEdit* edit : edits_) {
        edit->setFixedSize(65 * scale, 24 * scale);
    }
    paceLabel_->setMinimumWidth(paceLabel_->fontMetrics().horizontalAdvance(QStringLiteral("8×")) +
                                4);
    layoutBars();
}

void TForm1::keyPressEvent(QKeyEvent* event) {
    const bool plain = event->modifiers() == Qt::NoModifier;
    if (plain && event->key() == Qt::Key_Space) {
        if (!event->isAutoRepeat()) {
            commandAction(Command::StartOrStop)->trigger();
        }
        event->accept();
        return;
    }
    if (plain && event->key() == Qt::Key_Right) {
        if (!event->isAutoRepeat() && StepKey(model_)) {
            stepHold_.start(kStepRepeatDelayMs);
        }
        event->accept();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

void TForm1::keyReleaseEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Right && !event->isAutoRepeat()) {
        stepHold_.stop();
        event->accept();
        return;
    }
    QMainWindow::keyReleaseEvent(event);
}

}  // namespace sidereon
