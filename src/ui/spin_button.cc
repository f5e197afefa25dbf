// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/spin_button.h"

#include <QToolButton>
#include <QVBoxLayout>

namespace sidereon {

// The two 12-pixel buttons exactly fill the height of 24. They enter the layout in the order they
// are made, so up must come first.
SpinButton::SpinButton(QWidget* parent) : QWidget(parent) {
    setFixedSize(18, 24);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto make = [this, layout](Qt::ArrowType arrow) {
        auto* b = new QToolButton(this);
        b->setArrowType(arrow);
        b->setFixedSize(18, 12);
        // Holding a button repeats clicked, so the signals repeat too.
        b->setAutoRepeat(true);
        // Keeps the keyboard focus where it was, such as in the edit field.
        b->setFocusPolicy(Qt::NoFocus);
        layout->addWidget(b);
        return b;
    };
    up_ = make(Qt::UpArrow);
    down_ = make(Qt::DownArrow);
    connect(up_, &QToolButton::clicked, this, &SpinButton::upClick);
    connect(down_, &QToolButton::clicked, this, &SpinButton::downClick);
}

}  // namespace sidereon
