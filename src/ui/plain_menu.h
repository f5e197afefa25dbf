// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>
#include <QMenu>
#include <QStyleOptionMenuItem>

namespace sidereon {

// A menu drawn without pictures. An action it shares with the tool bar keeps its picture
// there; QMenu would widen every item for that picture even where it is not shown.
class PlainMenu : public QMenu {
  public:
    using QMenu::QMenu;

  protected:
    void initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const override {
        QMenu::initStyleOption(option, action);
        option->icon = QIcon();
        option->maxIconWidth = 0;
    }
};

}  // namespace sidereon
