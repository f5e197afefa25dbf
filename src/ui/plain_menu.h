// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAction>
#include <QIcon>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QStyleOptionMenuItem>

namespace sidereon {

// A menu drawn without pictures. An action it shares with the tool bar keeps its picture
// there; QMenu would widen every item for that picture even where it is not shown.
// It also says which of its items it is triggering, so that an action shared by several
// items can run the handler of the item the user chose.
class PlainMenu : public QMenu {
  public:
    using QMenu::QMenu;

    // The item a click or a key in this menu is triggering now; none at any other time.
    QAction* triggering() const { return triggering_; }

  protected:
    void initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const override {
        QMenu::initStyleOption(option, action);
        option->icon = QIcon();
        option->maxIconWidth = 0;
    }
    // QMenu triggers an item from these two events only, within the call.
    void mouseReleaseEvent(QMouseEvent* event) override {
        const Triggering during(this, actionAt(event->position().toPoint()));
        QMenu::mouseReleaseEvent(event);
    }
    void keyPressEvent(QKeyEvent* event) override {
        const Triggering during(this, activeAction());
        QMenu::keyPressEvent(event);
    }

  private:
    // Set for the length of the event; the handler may close or delete the menu meanwhile.
    class Triggering {
      public:
        Triggering(PlainMenu* menu, QAction* action) : menu_(menu) { menu->triggering_ = action; }
        ~Triggering() {
            if (menu_ != nullptr) {
                menu_->triggering_ = nullptr;
            }
        }
        Triggering(const Triggering&) = delete;
        Triggering& operator=(const Triggering&) = delete;

      private:
        QPointer<PlainMenu> menu_;
    };

    QPointer<QAction> triggering_;
};

}  // namespace sidereon
